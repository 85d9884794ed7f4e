// Delayed calls by method name.
#include "engine/engine.hpp"

#include <algorithm>

namespace engine {

namespace {
// Standard heaps keep the greatest element in front, so the comparison is reversed to bring the
// earliest due call there. Equal times fall back to queueing order.
struct CallLater {
    template <class C>
    bool operator()(const C& a, const C& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};
}  // namespace

// The weak pointer lets the component die before its call is due, and the name is copied because
// the view may not outlive this call.
void Engine::invoke(Component& c, std::string_view method, float seconds) {
    calls_.push_back({time_ + static_cast<double>(seconds), ++call_seq_, c.weak_from_this(), std::string(method)});
    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
}

size_t Engine::pending_calls() const { return calls_.size(); }

void Engine::run_delayed_calls() {
    uint64_t last = call_seq_;  // calls queued while this phase runs wait for the next frame
    std::vector<DelayedCall> later;
    while (!calls_.empty() && calls_.front().due <= time_) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        DelayedCall call = std::move(calls_.back());
        calls_.pop_back();
        // A method that invokes itself with 0 seconds is due at once; setting it aside keeps this
        // loop from running forever.
        if (call.seq > last) {
            later.push_back(std::move(call));
            continue;
        }
        auto c = call.target.lock();
        if (!c || c->destroyed()) continue;
        const MethodInfo* m = c->class_ ? c->class_->method(call.method) : nullptr;
        if (!m) continue;  // a name the class lacks calls nothing
        Component* raw = c.get();
        guard_call(*raw, call.method, [m, raw] { m->call(*raw); });
    }
    for (auto& c : later) {
        calls_.push_back(std::move(c));
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
    }
}

}  // namespace engine
