#pragma once
// The contact broad phase: the frame's boxes sorted by their lower x bound and swept, so that only boxes whose
// x ranges meet are compared. The sort starts from the last frame's order, which is nearly right when things
// move a little per frame.
#include <cstdint>
#include <vector>

#include "engine/box_shape.hpp"

namespace engine {

class BroadPhase {
public:
    // The frame's boxes: filled by the caller, then sorted by update() for the queries below.
    std::vector<Box>& boxes() { return boxes_; }
    const std::vector<Box>& boxes() const { return boxes_; }
    void update();
    // Calls f(i, j) once for every pair of box indices, at least one a trigger, whose axis-aligned bounds
    // overlap (touching faces do not); the caller makes the exact test.
    template <class F>
    void for_each_pair(F&& f) const;
    // Indices of every box whose x range may hold `x`, ascending, each once (a superset: the caller makes the
    // exact test).
    void boxes_at(float x, std::vector<uint32_t>& out) const;

private:
    struct Entry {
        float lo_x, hi_x, lo_y, hi_y, lo_z, hi_z;
        uint32_t box;
        bool trigger;
    };
    static bool bounds_overlap(const Entry& p, const Entry& q) {
        return !(p.hi_x <= q.lo_x || q.hi_x <= p.lo_x || p.hi_y <= q.lo_y || q.hi_y <= p.lo_y ||
                 p.hi_z <= q.lo_z || q.hi_z <= p.lo_z);
    }
    void sort_entries();

    std::vector<Box> boxes_;
    std::vector<uint32_t> order_;  // box indices by lower x bound, from the last update
    std::vector<Entry> sorted_;    // boxes with numbers as x bounds, in that order
    std::vector<Entry> odd_;       // boxes with a NaN x bound: compared with every box
    std::vector<uint32_t> unbounded_;  // sorted boxes of infinite x extent
    float widest_ = 0;                 // the largest finite x extent of a sorted box
};

template <class F>
void BroadPhase::for_each_pair(F&& f) const {
    const size_t n = sorted_.size();
    for (size_t k = 0; k < n; ++k) {
        const Entry& p = sorted_[k];
        // Later entries start at or after p's lower bound; once one starts at p's upper bound, all others do.
        for (size_t m = k + 1; m < n && sorted_[m].lo_x < p.hi_x; ++m) {
            const Entry& q = sorted_[m];
            if ((p.trigger || q.trigger) && bounds_overlap(p, q)) f(p.box, q.box);
        }
    }
    for (size_t k = 0; k < odd_.size(); ++k) {
        const Entry& p = odd_[k];
        for (const Entry& q : sorted_)
            if ((p.trigger || q.trigger) && bounds_overlap(p, q)) f(p.box, q.box);
        for (size_t m = k + 1; m < odd_.size(); ++m)
            if ((p.trigger || odd_[m].trigger) && bounds_overlap(p, odd_[m])) f(p.box, odd_[m].box);
    }
}

}  // namespace engine
