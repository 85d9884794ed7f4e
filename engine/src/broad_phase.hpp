#pragma once
// The contact broad phase. Few boxes are sorted by their lower x bound and swept, so that only boxes whose x
// ranges meet are compared; the sort starts from the last frame's order, which is nearly right when things move
// a little per frame. Many boxes crowded on x go into a grid instead: the triggers are listed by the cells
// (about the size of a typical box) they cover, and each box meets only the triggers in its own cells, whatever
// the layout. Either way every pair of overlapping bounds comes out once.
#include <cstdint>
#include <vector>

#include "engine/box_shape.hpp"

namespace engine {

class BroadPhase {
public:
    // From this many boxes on, the grid where the sweep would meet more than kSweepMost boxes per box.
    static constexpr size_t kGridFrom = 256;
    static constexpr double kSweepMost = 4;
    static constexpr double kCellPerSide = 4;  // cells are this many times the median box side

    // The frame's boxes: filled by the caller, then sorted by update() for the queries below.
    std::vector<Box>& boxes() { return boxes_; }
    const std::vector<Box>& boxes() const { return boxes_; }
    void update();
    // The same after only the listed boxes changed (same count, same order of colliders).
    void update(const std::vector<uint32_t>& changed);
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
    struct CellRange {
        int32_t x0, x1, y0, y1;
    };
    static bool bounds_overlap(const Entry& p, const Entry& q) {
        return !(p.hi_x <= q.lo_x || q.hi_x <= p.lo_x || p.hi_y <= q.lo_y || q.hi_y <= p.lo_y ||
                 p.hi_z <= q.lo_z || q.hi_z <= p.lo_z);
    }
    static Entry entry_of(const Box& b, uint32_t i) {
        return {b.lo.x, b.hi.x, b.lo.y, b.hi.y, b.lo.z, b.hi.z, i, b.trigger};
    }
    // The layout changes slowly: the last update's figures choose.
    bool wants_grid() const { return boxes_.size() >= kGridFrom && widths_ > kSweepMost * span_x_; }
    void sort_by_x() const;
    void sort_entries() const;
    void build_grid();
    template <class F>
    void sweep_pairs(F& f) const;
    template <class F>
    void grid_pairs(F& f) const;

    std::vector<Box> boxes_;
    bool grid_ = false;  // the last update built the grid
    // Seen by the last update: the sum of the finite x extents and the extent of them all on x.
    mutable double widths_ = 0, span_x_ = 0;

    // The sweep, also kept for boxes_at(); with the grid it is made only when asked for.
    mutable bool sorted_now_ = false;
    mutable std::vector<uint32_t> order_;  // box indices by lower x bound, from the last sort
    mutable std::vector<Entry> sorted_;    // boxes with numbers as x bounds, in that order
    mutable std::vector<Entry> odd_;       // boxes with a NaN x bound: compared with every box
    mutable std::vector<uint32_t> unbounded_;  // sorted boxes of infinite x extent
    mutable float widest_ = 0;                 // at least the largest finite x extent of a sorted box
    mutable std::vector<uint32_t> place_;      // per box: its entry in sorted_, while only ordinary boxes are there
    mutable bool placed_ = false;              // sorted_ holds every box, and place_ holds or is due
    mutable bool place_due_ = false;           // place_ is still to be made from sorted_

    // The grid holds the triggers; every other box looks for triggers in its cells.
    static bool box_bounds_overlap(const Box& p, const Box& q) {
        return !(p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y || p.hi.z <= q.lo.z ||
                 q.hi.z <= p.lo.z);
    }
    uint32_t bucket(int32_t x, int32_t y) const {
        if (dense_) return static_cast<uint32_t>(y) * grid_w_ + static_cast<uint32_t>(x);
        return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & mask_;
    }
    std::vector<CellRange> ranges_;       // the cells of each box in the grid, by box index
    std::vector<uint32_t> wide_;          // boxes outside the grid (unbounded, undefined, huge): met with every box
    std::vector<uint32_t> in_grid_;       // every other box, ascending
    std::vector<uint32_t> bucket_start_;  // bucket b holds cell_items_[bucket_start_[b] .. bucket_start_[b + 1])
    std::vector<uint32_t> cell_items_;    // triggers
    std::vector<uint32_t> fill_;
    std::vector<double> sides_;
    bool dense_ = false;  // one bucket per cell, row by row; else cells hashed into a power of two of buckets
    uint32_t grid_w_ = 0, mask_ = 0;
    mutable std::vector<uint32_t> seen_;  // per box: the query that last met it
    mutable uint32_t query_ = 0;
};

template <class F>
void BroadPhase::for_each_pair(F&& f) const {
    if (grid_)
        grid_pairs(f);
    else
        sweep_pairs(f);
}

template <class F>
void BroadPhase::sweep_pairs(F& f) const {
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

template <class F>
void BroadPhase::grid_pairs(F& f) const {
    // Every box in the grid meets the triggers in its cells; a pair of triggers comes out from the higher index.
    for (uint32_t j : in_grid_) {
        const Box& q = boxes_[j];
        if (++query_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            query_ = 1;
        }
        const CellRange r = ranges_[j];
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = bucket(x, y);
                for (uint32_t k = bucket_start_[b], end = bucket_start_[b + 1]; k < end; ++k) {
                    const uint32_t i = cell_items_[k];
                    if (seen_[i] == query_ || (q.trigger && i >= j)) continue;
                    seen_[i] = query_;
                    if (box_bounds_overlap(boxes_[i], q)) f(i, j);
                }
            }
    }
    for (size_t k = 0; k < wide_.size(); ++k) {
        const uint32_t w = wide_[k];
        const Box& p = boxes_[w];
        for (uint32_t j : in_grid_) {
            const Box& q = boxes_[j];
            if ((p.trigger || q.trigger) && box_bounds_overlap(p, q)) f(w, j);
        }
        for (size_t m = k + 1; m < wide_.size(); ++m) {
            const Box& q = boxes_[wide_[m]];
            if ((p.trigger || q.trigger) && box_bounds_overlap(p, q)) f(w, wide_[m]);
        }
    }
}

}  // namespace engine
