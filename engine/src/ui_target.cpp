/*
 * Finds the UI element under a point by visiting the scene's objects through walk_all: an active
 * object under a canvas whose image box holds the point replaces the earlier hit, so the last one
 * visited wins.
 */
#include "engine/engine.hpp"

namespace engine {

Ref<SceneObject> Engine::ui_target(Vec2 px) {
    if (!current_event_system()) return Ref<SceneObject>::missing("no event system");
    auto on_canvas = [](const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent_ptr())
            for (auto& c : p->components())
                if (!c->destroyed() && dynamic_cast<Canvas*>(c.get())) return true;
        return false;
    };
    SceneObject* top = nullptr;
    walk_all([&](SceneObject& o) {
        if (o.active_in_hierarchy() && on_canvas(o) && ui_hit(o, px)) top = &o;
    });
    if (top) return top->self();
    return Ref<SceneObject>::missing("no UI element there");
}

}  // namespace engine
