// UI input: presses, drags and clicks on UI elements under a canvas.
#include <cmath>

#include "dispatch.hpp"
#include "engine/engine.hpp"
#include "first_active.hpp"

namespace engine {

namespace {
// The search starts at the object itself, so a canvas on the same object counts. A destroyed
// component can still sit in the list and is passed over.
bool under_canvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent_ptr())
        for (auto& c : p->components())
            if (!c->destroyed() && dynamic_cast<Canvas*>(c.get())) return true;
    return false;
}
}  // namespace

// Tests an upright box centred on the object's position, edges included; rotation plays no part.
// The absolute value keeps mirrored objects hittable: a 100 x 40 image at (200, 100) with scale
// (-2, 1) covers x 100 to 300 and y 80 to 120.
bool Engine::ui_hit(SceneObject& obj, Vec2 px) const {
    Vec2 size{};
    bool target = false;
    if (auto img = obj.get<Image>(); img && img->enabled() && img->raycast_target) {
        size = img->size;
        target = true;
    }
    if (!target) return false;
    Vec3 p = obj.position();
    Vec3 s = obj.lossy_scale();
    float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
    return px.x >= p.x - hw && px.x <= p.x + hw && px.y >= p.y - hh && px.y <= p.y + hh;
}

Ref<SceneObject> Engine::ui_target(Vec2 px) {
    if (!current_event_system()) return Ref<SceneObject>::missing("no event system");
    SceneObject* top = nullptr;  // the last hit in scene order is drawn on top
    // Only objects with an image can be hit.
    for (SceneObject* o : index_->holders(ObjectIndex::ImageHolder)) {
        // Keeps the result independent of the order of the holders, and spares the costlier tests
        // for objects that could not win.
        if (top && !ObjectIndex::before(*top, *o)) continue;
        if (o->active_in_hierarchy() && under_canvas(*o) && ui_hit(*o, px)) top = o;
    }
    if (top) return top->self();
    return Ref<SceneObject>::missing("no UI element there");
}

void Engine::ui_press(Vec2 px) {
    ui_pressed_ = {};
    ui_dragged_ = {};
    if (auto top = ui_target(px)) ui_pressed_ = top;
}

void Engine::ui_release(Vec2 px) {
    SceneObject* pressed = ui_pressed_.get();
    SceneObject* dragged = ui_dragged_.get();
    // Cleared before any handler runs, so handlers already find the press over.
    ui_pressed_ = {};
    ui_dragged_ = {};
    // A drag ends without a click, even when the finger is still over the pressed button.
    if (dragged) {
        PointerEvent e{px};
        for_components(*dragged, [&](Component& c) { guard_call(c, "on_end_drag", [&] { c.on_end_drag(e); }); });
        return;
    }
    if (pressed && ui_hit(*pressed, px))
        if (auto b = pressed->get<Button>()) b->click();
}

Ref<EventSystem> Engine::current_event_system() {
    if (auto* es = first_active<EventSystem>(*index_, ObjectIndex::EventSystemHolder, [](SceneObject&) { return true; }))
        return es->self<EventSystem>();
    return Ref<EventSystem>::missing("no event system");
}

bool Button::click() {
    if (!clickable()) return false;
    Engine& e = engine();
    // A copy, so a handler that changes on_click does not disturb this loop.
    auto bindings = on_click;
    for (auto& b : bindings) {
        Component* target = b.target.get();
        // A lost target is reported and the remaining bindings still run.
        if (!target) {
            e.report("button \"" + object().name() + "\"", b.target.describe());
            continue;
        }
        e.guard_call(*target, b.method, [target, &b] { target->call_method(b.method); });
    }
    return true;
}

}  // namespace engine
