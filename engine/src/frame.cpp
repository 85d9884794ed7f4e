// The frame loop: collection, starts and updates.
#include "engine/engine.hpp"

namespace engine {

void Engine::collect_components() {
    if (components_dirty_) {
        auto dead = [](const Component* c) { return c->destroyed(); };
        std::erase_if(components_, dead);
        std::erase_if(unstarted_, dead);
        std::erase_if(updaters_, dead);
        const size_t before = colliders_.size();
        std::erase_if(colliders_, [](const ColliderSlot& s) { return s.col->destroyed(); });
        if (colliders_.size() != before) box_list_dirty_ = true;
        components_dirty_ = false;
    }
    // Only now may the memory of destroyed objects and components go.
    graveyard_.clear();
    retired_.clear();
}

void Engine::step() {
    collect_components();
    ++frame_;
    time_ += dt_;
    switch_scene();        // 1. scene switch and wake-ups
    run_starts();          // 2. starts, in file order
    run_contacts();        // 3. trigger contacts that began
    run_input();           // 4. pointer input, UI clicks and drags
    run_updates();         // 5. frame updates
    run_delayed_calls();   // 6. delayed calls that are due
    run_routines();        // 7. routine steps that are due
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->tween_phase();  // 8. tweens
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->ads_phase();    // 9. ad events
}

void Engine::run_starts() {
    // Components wait here until they are woken, enabled and active; nothing changes that unnoticed.
    if (unstarted_.empty() || !starts_due_) return;
    starts_due_ = false;
    size_t n = unstarted_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (c->destroyed() || c->started_ || !c->awoken_ || !c->enabled_ || !c->object_->active_in_hierarchy())
            continue;
        c->started_ = true;
        any = true;
        guard_call(*c, "start", [c] { c->start(); });
    }
    if (any) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

namespace {
// From this many updaters on, their memory is asked for ahead.
constexpr size_t kUpdatesAheadFrom = 256;
}  // namespace

void Engine::run_updates() {
    auto visit = [this](Component* c) {
        if (c->destroyed() || !c->started_ || !c->enabled_ || !c->object_->active_in_hierarchy()) return;
        guard_call(*c, "update", [c] { c->update(); });
    };
    // updaters_ may grow while it is walked: each step reads it afresh.
    const size_t n = updaters_.size();
    if (n < kUpdatesAheadFrom) {
        for (size_t i = 0; i < n; ++i) visit(updaters_[i]);
        return;
    }
    // Many components and their objects lie apart in memory: ask for those a few places on while one updates.
    constexpr size_t kNear = 8, kFar = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kFar < n) __builtin_prefetch(updaters_[i + kFar]);
        if (i + kNear < n) updaters_[i + kNear]->object_->prefetch_transform();
        visit(updaters_[i]);
    }
}

}  // namespace engine
