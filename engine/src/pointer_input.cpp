// Pointer input on world objects: presses on the nearest collider, drag steps, releases.
#include "broad_phase.hpp"
#include "dispatch.hpp"
#include "engine/engine.hpp"

namespace engine {

// These four only queue; run_input carries the operations out in order, so no handler runs inside
// the caller.
void Engine::pointer_press(Vec2 px) { pointer_ops_.push_back({PointerOp::Press, px, {}}); }
void Engine::pointer_move(Vec2 px) { pointer_ops_.push_back({PointerOp::Move, px, {}}); }
void Engine::pointer_release() { pointer_ops_.push_back({PointerOp::Release, pointer_, {}}); }
void Engine::ui_click(const Ref<SceneObject>& obj) { pointer_ops_.push_back({PointerOp::Click, {}, obj}); }

Ref<SceneObject> Engine::world_target(Vec2 px) {
    auto cam = main_camera();
    if (!cam) return Ref<SceneObject>::missing("no main camera");
    Vec3 origin = screen_to_world(px, 0);
    // The contact phase's boxes stand while no game code has run since; otherwise they are made again.
    if (boxes_built_at_ != calls_into_game_) collect_boxes();
    const BroadPhase& broad = *broad_phase_;
    // Candidates in collider order, so that the nearest wins and ties go to the collider made first.
    thread_local std::vector<uint32_t> near;
    // boxes_at narrows the boxes by x alone, so a candidate can still miss; a negative result from
    // ray_z counts as a miss.
    broad.boxes_at(origin.x, near);
    SceneObject* best = nullptr;
    float best_t = 0;
    for (uint32_t i : near) {
        const Box& b = broad.boxes()[i];
        if (b.trigger) continue;
        float t = ray_z(b, origin);
        if (t < 0) continue;
        // With hits at 5, 3 and 3 in collider order the second wins: the strict comparison leaves
        // the third out.
        if (!best || t < best_t) {
            best = &b.col->object();
            best_t = t;
        }
    }
    if (!best) return Ref<SceneObject>::missing("no collider there");
    return best->self();
}

// A press that hits nothing leaves pressed_obj_ as it was; run_input clears it on release.
void Engine::world_press(Vec2 px) {
    auto target = world_target(px);
    if (!target) return;
    pressed_obj_ = target;
    for_components(*target, [&](Component& c) { guard_call(c, "on_pointer_down", [&c] { c.on_pointer_down(); }); });
}

void Engine::run_input() {
    while (!pointer_ops_.empty()) {
        // Copied and popped before any handler runs, so a handler may queue further operations;
        // the loop carries those out in this same call.
        PointerOp op = pointer_ops_.front();
        pointer_ops_.pop_front();
        switch (op.kind) {
            case PointerOp::Press:
                pointer_ = op.pos;
                held_ = true;
                if (press_reaches(op.pos)) {
                    world_press(op.pos);
                    ui_press(op.pos);
                } else {
                    ui_pressed_ = {};  // as a press on nothing
                    ui_dragged_ = {};
                }
                break;
            case PointerOp::Move:
                pointer_ = op.pos;
                // The first move after a press on a UI object starts the drag and gives
                // on_begin_drag and then on_drag; later moves give on_drag alone.
                if (SceneObject* d = ui_dragged_.get()) {
                    PointerEvent e{pointer_};
                    for_components(*d, [&](Component& c) { guard_call(c, "on_drag", [&] { c.on_drag(e); }); });
                } else if (SceneObject* p = ui_pressed_.get()) {
                    ui_dragged_ = p->self();
                    PointerEvent e{pointer_};
                    for_components(*p, [&](Component& c) {
                        guard_call(c, "on_begin_drag", [&] { c.on_begin_drag(e); });
                    });
                    // Read again, because on_begin_drag may have destroyed the object or ended the
                    // drag.
                    if (SceneObject* d2 = ui_dragged_.get())
                        for_components(*d2, [&](Component& c) { guard_call(c, "on_drag", [&] { c.on_drag(e); }); });
                }
                break;
            case PointerOp::Release:
                held_ = false;
                // Released where the last press or move left the pointer, with the UI told before
                // the world object.
                ui_release(pointer_);
                if (SceneObject* p = pressed_obj_.get())
                    for_components(*p, [&](Component& c) { guard_call(c, "on_pointer_up", [&c] { c.on_pointer_up(); }); });
                // Without this, a later press on empty space would send drag steps to the old
                // object, as world_press does not reset it.
                pressed_obj_ = {};
                break;
            case PointerOp::Click:
                if (SceneObject* o = op.target.get()) {
                    // A click needs an event system, a live target and a Button on it; if one is
                    // lacking the operation is dropped silently.
                    if (current_event_system()) {
                        if (auto b = o->get<Button>()) b->click();
                    }
                }
                break;
        }
    }
    // Drag steps every frame while held, also without movement.
    if (held_)
        if (SceneObject* p = pressed_obj_.get())
            for_components(*p, [&](Component& c) { guard_call(c, "on_pointer_drag", [&c] { c.on_pointer_drag(); }); });
}

}  // namespace engine
