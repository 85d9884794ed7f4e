#pragma once
// The contact broad phase. Few boxes are sorted by their lower x bound and swept, so that only boxes whose x
// ranges meet are compared; the sort starts from the last frame's order, which is nearly right when things move
// a little per frame. Many boxes crowded on x go into a grid instead: the boxes are listed by the cells (about
// the size of a typical box) they cover, and each trigger meets only the boxes in its own cells, whatever the
// layout; boxes that move within the grid's frame change only their own cells. Either way every pair of
// overlapping bounds comes out once.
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
    // Moves the listed boxes within the grid as it stands; false where that needs the grid built afresh.
    bool move_in_grid(const std::vector<uint32_t>& changed);
    // The cells of a finite box in the grid's frame; false where it lies outside the frame or covers too many.
    bool cells_in_frame(const Box& b, CellRange& r) const;
    bool add_to_cells(uint32_t i);
    void remove_from_cells(uint32_t i);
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

    // The grid lists every box by its cells; each trigger looks for boxes in its own cells.
    static int64_t cells_of(const CellRange& r) { return (int64_t{r.x1} - r.x0 + 1) * (int64_t{r.y1} - r.y0 + 1); }
    static bool box_bounds_overlap(const Box& p, const Box& q) {
        return !(p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y || p.hi.z <= q.lo.z ||
                 q.hi.z <= p.lo.z);
    }
    uint32_t bucket(int32_t x, int32_t y) const {
        if (dense_) return static_cast<uint32_t>(y) * grid_w_ + static_cast<uint32_t>(x);
        return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & mask_;
    }
    static constexpr int64_t kMostCells = 64;  // a box of more cells is met with every box
    static constexpr uint32_t kSpare = 2;     // room left in each bucket for boxes that move in
    std::vector<CellRange> ranges_;       // the cells of each box in the grid, by box index
    std::vector<uint8_t> in_cells_;       // per box: listed in the cells of ranges_
    std::vector<Entry> grid_bounds_;      // per box in the grid: its bounds, close together for the queries
    std::vector<uint32_t> wide_;          // boxes outside the grid (unbounded, undefined, huge): met with every box
    std::vector<uint32_t> in_grid_;       // every other box, ascending
    std::vector<uint32_t> grid_triggers_;  // the triggers among them, ascending
    // Bucket b has room at cell_items_[bucket_start_[b] .. bucket_start_[b + 1]) and holds bucket_used_[b] there.
    std::vector<uint32_t> bucket_start_;
    std::vector<uint32_t> bucket_used_;
    std::vector<uint32_t> cell_items_;
    std::vector<double> sides_;
    bool dense_ = false;  // one bucket per cell, row by row; else cells hashed into a power of two of buckets
    // The frame: cell (x, y) holds about [x0 + x / per, x0 + (x + 1) / per) and so on, for x < grid_w_ (w_ as a
    // float), y < grid_h_.
    float x0_ = 0, y0_ = 0, per_ = 1, w_ = 0, h_ = 0;
    uint32_t grid_w_ = 0, grid_h_ = 0, mask_ = 0;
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
    // Every trigger in the grid meets the boxes in its cells; a pair of triggers comes out from the higher index.
    auto meets = [&](uint32_t i, uint32_t j) { return i != j && !(i > j && grid_bounds_[i].trigger); };
    for (uint32_t j : grid_triggers_) {
        const Entry& q = grid_bounds_[j];
        const CellRange r = ranges_[j];
        if (dense_ && r.x0 == r.x1 && r.y0 == r.y1) {
            // One cell of its own bucket: each box is listed there once.
            const uint32_t b = bucket(r.x0, r.y0);
            for (uint32_t k = bucket_start_[b], end = k + bucket_used_[b]; k < end; ++k) {
                const uint32_t i = cell_items_[k];
                if (meets(i, j) && bounds_overlap(grid_bounds_[i], q)) f(i, j);
            }
            continue;
        }
        if (++query_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            query_ = 1;
        }
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = bucket(x, y);
                for (uint32_t k = bucket_start_[b], end = k + bucket_used_[b]; k < end; ++k) {
                    const uint32_t i = cell_items_[k];
                    if (seen_[i] == query_ || !meets(i, j)) continue;
                    seen_[i] = query_;
                    if (bounds_overlap(grid_bounds_[i], q)) f(i, j);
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
