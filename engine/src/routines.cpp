// Timed routines: first step at once, later steps when due.
#include "engine/engine.hpp"

namespace engine {

void Engine::start_routine(Component& c, Routine r) {
    // From here the handle is owned by hand, so each path below must destroy it or store it in
    // routines_.
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume();  // the first step runs now, inside the caller
    if (h.promise().error) {
        // Copied out first: the promise dies with the coroutine frame.
        auto err = h.promise().error;
        h.destroy();
        std::rethrow_exception(err);
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    RoutineSlot slot;
    slot.owner = c.weak_from_this();
    slot.handle = h;
    slot.frame = frame_;
    slot.frame_wait = h.promise().wait.kind == RoutineWait::Kind::Frame;
    slot.due = time_ + h.promise().wait.seconds;
    routines_.push_back(slot);
}

void Engine::run_routines() {
    // Fixed at the start, so routines started by a step wait for the next run. Slots are copied or
    // reached by index because such a start can reallocate the vector.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot slot = routines_[i];
        if (!slot.handle) continue;
        auto owner = slot.owner.lock();
        if (!owner || owner->destroyed()) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        // A wait of 0.5 seconds begun at time 2 is due at 2.5; a frame wait ends on the next frame
        // at the earliest.
        bool due = slot.frame_wait ? frame_ > slot.frame : time_ >= slot.due;
        if (!due) continue;
        Component* raw = owner.get();
        Routine::Handle h = slot.handle;
        guard_call(*raw, "routine", [h] {
            h.resume();
            if (h.promise().error) std::rethrow_exception(h.promise().error);
        });
        if (h.done() || h.promise().error) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        routines_[i].frame = frame_;
        routines_[i].frame_wait = h.promise().wait.kind == RoutineWait::Kind::Frame;
        routines_[i].due = time_ + h.promise().wait.seconds;
    }
    // Cleared slots are removed after the loop, so that its indices hold.
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

}  // namespace engine
