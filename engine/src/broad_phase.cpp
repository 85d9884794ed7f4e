// The contact broad phase: sort on the lower x bound, then sweep.
#include "broad_phase.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void BroadPhase::update() {
    const auto n = static_cast<uint32_t>(boxes_.size());
    // The last frame's order is a good start while the set of boxes keeps its size; otherwise start afresh.
    if (order_.size() != n) {
        order_.resize(n);
        for (uint32_t i = 0; i < n; ++i) order_[i] = i;
    }
    sorted_.clear();
    odd_.clear();
    unbounded_.clear();
    widest_ = 0;
    for (uint32_t i : order_) {
        const Box& b = boxes_[i];
        Entry e{b.lo.x, b.hi.x, b.lo.y, b.hi.y, b.lo.z, b.hi.z, i, b.trigger};
        // The sweep needs an order on x: a NaN bound has none.
        if (std::isnan(e.lo_x) || std::isnan(e.hi_x)) {
            odd_.push_back(e);
            continue;
        }
        sorted_.push_back(e);
        float w = e.hi_x - e.lo_x;
        if (!std::isfinite(w))
            unbounded_.push_back(i);
        else if (w > widest_)
            widest_ = w;
    }
    sort_entries();
    order_.clear();
    for (const Entry& e : sorted_) order_.push_back(e.box);
    for (const Entry& e : odd_) order_.push_back(e.box);
}

void BroadPhase::sort_entries() {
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

void BroadPhase::boxes_at(float x, std::vector<uint32_t>& out) const {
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
