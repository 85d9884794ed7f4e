// The contact broad phase: a sort on the lower x bound and a sweep, or a hashed grid.
#include "broad_phase.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void BroadPhase::update() {
    // The sweep meets, per box, the boxes that start inside its x range: about the sum of the widths over the
    // extent on x. Crowded on x (a square, a column), the grid.
    grid_ = wants_grid();
    sorted_now_ = false;
    placed_ = false;
    if (grid_)
        build_grid();
    else
        sort_by_x();
}

void BroadPhase::update(const std::vector<uint32_t>& changed) {
    // In the grid the changed boxes move to their new cells while they stay in its frame.
    if (grid_) {
        if (!wants_grid() || !move_in_grid(changed)) update();
        return;
    }
    // With the sweep over ordinary boxes only and few of them changed, the changed entries are written in place
    // and moved to their new places in the order; anything else is built afresh.
    auto ordinary = [](float lo, float hi) { return std::isfinite(lo) && std::isfinite(hi); };
    if (wants_grid() || !placed_ || !sorted_now_ || sorted_.size() != boxes_.size() ||
        changed.size() * 2 > boxes_.size())
        return update();
    if (place_due_) {
        place_.resize(sorted_.size());
        for (uint32_t k = 0; k < sorted_.size(); ++k) place_[sorted_[k].box] = k;
        place_due_ = false;
    }
    for (uint32_t i : changed)
        if (!ordinary(boxes_[i].lo.x, boxes_[i].hi.x) || !ordinary(sorted_[place_[i]].lo_x, sorted_[place_[i]].hi_x))
            return update();
    auto before = [](const Entry& a, const Entry& b) { return a.lo_x < b.lo_x; };
    for (uint32_t i : changed) {
        size_t k = place_[i];
        const Entry e = entry_of(boxes_[i], i);
        widest_ = std::max(widest_, e.hi_x - e.lo_x);
        while (k > 0 && before(e, sorted_[k - 1])) {
            sorted_[k] = sorted_[k - 1];
            place_[sorted_[k].box] = static_cast<uint32_t>(k);
            --k;
        }
        while (k + 1 < sorted_.size() && before(sorted_[k + 1], e)) {
            sorted_[k] = sorted_[k + 1];
            place_[sorted_[k].box] = static_cast<uint32_t>(k);
            ++k;
        }
        sorted_[k] = e;
        place_[i] = static_cast<uint32_t>(k);
    }
}

void BroadPhase::sort_by_x() const {
    sorted_now_ = true;
    const auto n = static_cast<uint32_t>(boxes_.size());
    // The last order is a good start while the set of boxes keeps its size; otherwise start afresh.
    if (order_.size() != n) {
        order_.resize(n);
        for (uint32_t i = 0; i < n; ++i) order_[i] = i;
    }
    sorted_.clear();
    odd_.clear();
    unbounded_.clear();
    widest_ = 0;
    double widths = 0, lo_min = 0, lo_max = 0;
    bool any = false;
    for (uint32_t i : order_) {
        const Entry e = entry_of(boxes_[i], i);
        // The sweep needs an order on x: a NaN bound has none.
        if (std::isnan(e.lo_x) || std::isnan(e.hi_x)) {
            odd_.push_back(e);
            continue;
        }
        sorted_.push_back(e);
        float w = e.hi_x - e.lo_x;
        if (!std::isfinite(w)) {
            unbounded_.push_back(i);
            continue;
        }
        widths += w;
        if (w > widest_) widest_ = w;
        lo_min = any ? std::min<double>(lo_min, e.lo_x) : e.lo_x;
        lo_max = any ? std::max<double>(lo_max, e.lo_x) : e.lo_x;
        any = true;
    }
    sort_entries();
    if (any) {
        widths_ = widths;
        span_x_ = lo_max - lo_min + widest_;
    }
    order_.clear();
    for (const Entry& e : sorted_) order_.push_back(e.box);
    for (const Entry& e : odd_) order_.push_back(e.box);
    placed_ = odd_.empty() && unbounded_.empty();
    place_due_ = placed_;  // made when first needed: many frames sort afresh again
}

void BroadPhase::sort_entries() const {
    auto before = [](const Entry& a, const Entry& b) { return a.lo_x < b.lo_x; };
    // Insertion sort, cheap on a nearly sorted start; past a bounded number of moves a full sort takes over.
    const size_t n = sorted_.size();
    size_t moves = 0;
    const size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        Entry e = sorted_[i];
        size_t j = i;
        while (j > 0 && before(e, sorted_[j - 1])) {
            sorted_[j] = sorted_[j - 1];
            --j;
            if (++moves > budget) {
                sorted_[j] = e;
                std::sort(sorted_.begin(), sorted_.end(), before);
                return;
            }
        }
        sorted_[j] = e;
    }
}

void BroadPhase::build_grid() {
    const auto n = static_cast<uint32_t>(boxes_.size());
    ranges_.resize(n);
    grid_bounds_.resize(n);
    in_cells_.assign(n, 0);
    if (seen_.size() != n) {
        seen_.assign(n, 0u);
        query_ = 0;
    }
    wide_.clear();
    in_grid_.clear();
    grid_triggers_.clear();
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0, widths = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Box& b = boxes_[i];
        if (!(std::isfinite(b.lo.x) && std::isfinite(b.hi.x) && std::isfinite(b.lo.y) && std::isfinite(b.hi.y))) {
            wide_.push_back(i);
            continue;
        }
        widths += double{b.hi.x} - b.lo.x;
        if (in_grid_.empty()) {
            min_x = b.lo.x, max_x = b.hi.x, min_y = b.lo.y, max_y = b.hi.y;
        } else {
            min_x = std::min<double>(min_x, b.lo.x), max_x = std::max<double>(max_x, b.hi.x);
            min_y = std::min<double>(min_y, b.lo.y), max_y = std::max<double>(max_y, b.hi.y);
        }
        in_grid_.push_back(i);
    }
    if (!in_grid_.empty()) {
        widths_ = widths;
        span_x_ = max_x - min_x;
    }
    // The cell: kCellPerSide times the median of the larger sides of up to 64 boxes spread over the list, at least 1/4096 of
    // the extent of them all.
    sides_.clear();
    const size_t stride = std::max<size_t>(1, in_grid_.size() / 64);
    for (size_t k = 0; k < in_grid_.size(); k += stride) {
        const Box& b = boxes_[in_grid_[k]];
        sides_.push_back(std::max(double{b.hi.x} - b.lo.x, double{b.hi.y} - b.lo.y));
    }
    double cell = 1;
    if (!sides_.empty()) {
        auto mid = sides_.begin() + static_cast<std::ptrdiff_t>(sides_.size() / 2);
        std::nth_element(sides_.begin(), mid, sides_.end());
        cell = std::max(kCellPerSide * *mid, std::max(max_x - min_x, max_y - min_y) / 4096);
        if (!(cell > 0)) cell = 1;  // all boxes are points in one place
    }
    // Boxes of many cells are met with every box; while there are more than a few, the cells grow.
    const size_t finite = in_grid_.size();
    size_t inserts = 0;
    for (int round = 0;; ++round) {
        // A cell of room on every side, so that boxes moving near the edge stay in the frame.
        // As floats, held within range: a frame that rounds or overflows only sets boxes apart.
        auto to_float = [](double v) {
            constexpr double most = std::numeric_limits<float>::max();
            return static_cast<float>(std::clamp(v, -most, most));
        };
        x0_ = to_float(min_x - cell), y0_ = to_float(min_y - cell), per_ = to_float(1 / cell);
        grid_w_ = static_cast<uint32_t>((max_x - min_x) / cell) + 3;
        grid_h_ = static_cast<uint32_t>((max_y - min_y) / cell) + 3;
        w_ = static_cast<float>(grid_w_), h_ = static_cast<float>(grid_h_);
        inserts = 0;
        size_t huge = 0;
        for (size_t k = 0; k < finite; ++k) {
            const uint32_t i = in_grid_[k];
            if (!cells_in_frame(boxes_[i], ranges_[i])) {
                ++huge;
                continue;
            }
            inserts += static_cast<size_t>(cells_of(ranges_[i]));
        }
        if (wide_.size() + huge <= 8 + n / 64 || round == 4) {
            // Set the huge ones apart, keeping the rest in ascending order.
            if (huge) {
                size_t out = 0;
                for (size_t k = 0; k < finite; ++k) {
                    const uint32_t i = in_grid_[k];
                    if (cells_in_frame(boxes_[i], ranges_[i]))
                        in_grid_[out++] = i;
                    else
                        wide_.push_back(i);
                }
                in_grid_.resize(out);
            }
            const double cells = static_cast<double>(grid_w_) * grid_h_;
            dense_ = cells <= 4.0 * static_cast<double>(std::max<size_t>(inserts, 64));
            break;
        }
        cell *= 4;
    }
    size_t buckets;
    if (dense_) {
        buckets = static_cast<size_t>(grid_w_) * grid_h_;
    } else {
        buckets = 16;
        while (buckets < inserts) buckets *= 2;
        mask_ = static_cast<uint32_t>(buckets - 1);
    }
    // Each bucket gets room for its boxes and kSpare more.
    bucket_used_.assign(buckets, 0u);
    bucket_start_.resize(buckets + 1);
    for (uint32_t i : in_grid_) {
        grid_bounds_[i] = entry_of(boxes_[i], i);
        if (boxes_[i].trigger) grid_triggers_.push_back(i);
        const CellRange r = ranges_[i];
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) ++bucket_used_[bucket(x, y)];
    }
    uint32_t room = 0;
    for (size_t b = 0; b < buckets; ++b) {
        bucket_start_[b] = room;
        room += bucket_used_[b] + kSpare;
        bucket_used_[b] = 0;
    }
    bucket_start_[buckets] = room;
    cell_items_.resize(room);
    for (uint32_t i : in_grid_) add_to_cells(i);
}

bool BroadPhase::cells_in_frame(const Box& b, CellRange& r) const {
    // Monotone in the bound (as float arithmetic is), so boxes whose bounds overlap share a cell.
    const float x0 = (b.lo.x - x0_) * per_, x1 = (b.hi.x - x0_) * per_;
    const float y0 = (b.lo.y - y0_) * per_, y1 = (b.hi.y - y0_) * per_;
    if (!(x0 >= 0 && y0 >= 0 && x1 < w_ && y1 < h_)) return false;
    r = {static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0), static_cast<int32_t>(y1)};
    return cells_of(r) <= kMostCells;
}

bool BroadPhase::add_to_cells(uint32_t i) {
    const CellRange r = ranges_[i];
    for (int32_t y = r.y0; y <= r.y1; ++y)
        for (int32_t x = r.x0; x <= r.x1; ++x) {
            // A box over several cells that hash alike is listed once per cell; a query meets it once.
            const uint32_t b = bucket(x, y);
            const uint32_t at = bucket_start_[b] + bucket_used_[b];
            if (at == bucket_start_[b + 1]) return false;
            cell_items_[at] = i;
            ++bucket_used_[b];
        }
    in_cells_[i] = 1;
    return true;
}

void BroadPhase::remove_from_cells(uint32_t i) {
    const CellRange r = ranges_[i];
    for (int32_t y = r.y0; y <= r.y1; ++y)
        for (int32_t x = r.x0; x <= r.x1; ++x) {
            const uint32_t b = bucket(x, y);
            const auto from = cell_items_.begin() + bucket_start_[b];
            const auto end = from + bucket_used_[b];
            const auto at = std::find(from, end, i);
            if (at == end) continue;
            *at = *(end - 1);
            --bucket_used_[b];
        }
    in_cells_[i] = 0;
}

bool BroadPhase::move_in_grid(const std::vector<uint32_t>& changed) {
    if (in_cells_.size() != boxes_.size()) return false;
    for (uint32_t i : changed) {
        const Box& b = boxes_[i];
        // A box set apart, or one that became or stopped being a trigger: the grid is built afresh.
        if (!in_cells_[i] || b.trigger != grid_bounds_[i].trigger) return false;
        CellRange r;
        if (!cells_in_frame(b, r)) return false;
        grid_bounds_[i] = entry_of(b, i);
        const CellRange old = ranges_[i];
        if (r.x0 == old.x0 && r.x1 == old.x1 && r.y0 == old.y0 && r.y1 == old.y1) continue;
        remove_from_cells(i);
        ranges_[i] = r;
        if (!add_to_cells(i)) return false;  // a full bucket
    }
    sorted_now_ = false;
    return true;
}

void BroadPhase::boxes_at(float x, std::vector<uint32_t>& out) const {
    if (!sorted_now_) sort_by_x();
    out.clear();
    // The exact test works in the box's own frame and rounds differently from the bounds: widen by a margin.
    const float margin = 1e-3f * (std::fabs(x) + widest_) + 1e-6f;
    const float from = x - widest_ - margin, to = x + margin;
    auto first = std::lower_bound(sorted_.begin(), sorted_.end(), from,
                                  [](const Entry& e, float v) { return e.lo_x < v; });
    for (auto it = first; it != sorted_.end() && !(it->lo_x > to); ++it)
        if (!(it->hi_x < x - margin)) out.push_back(it->box);
    // Boxes of unbounded or undefined extent may hold any x.
    out.insert(out.end(), unbounded_.begin(), unbounded_.end());
    for (const Entry& e : odd_) out.push_back(e.box);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine
