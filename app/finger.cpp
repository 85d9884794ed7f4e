/*
 * Works out where a finger would press an object and the first reason that the press would not
 * reach it. Both public functions compute one point, run it through the shared screen checks, then
 * ask the engine what lies under it. Each reason is the tail of a sentence, so the caller puts the
 * object's name in front.
 */
#include "app/finger.hpp"

#include "app/number_text.hpp"

namespace app {

namespace {

// What keeps any press at p from the game; empty when nothing does.
std::string screen_gate(engine::Engine& e, engine::Vec2 p) {
    if (!e.on_screen(p)) return "is off the screen (its centre at " + fmt(p) + ")";
    if (std::string cover = e.screen_cover(); !cover.empty()) return "is under the full-screen \"" + cover + "\"";
    return {};
}

// The object's own state is tested before the point, so an inactive button is reported as inactive
// even when it also lies off the screen.
std::string why_not_click(engine::Engine& e, engine::SceneObject& obj, const engine::Button& button, engine::Vec2 p) {
    if (!obj.active_in_hierarchy()) return "is inactive";
    if (!button.enabled()) return "has its button disabled";
    if (!button.interactable) return "is not interactable";
    if (!e.current_event_system()) return "cannot be clicked without an event system";
    if (std::string gate = screen_gate(e, p); !gate.empty()) return gate;
    auto top = e.ui_target(p);
    if (!top) return "has no raycast target under its centre";
    // Compared by address, so another object with the same name still counts as a cover.
    if (top.get() != &obj) return "is covered by \"" + top->name() + "\"";
    return {};
}

std::string why_not_press(engine::Engine& e, engine::SceneObject& obj, engine::Vec2 p) {
    if (std::string gate = screen_gate(e, p); !gate.empty()) return gate;
    auto hit = e.world_target(p);
    if (!hit) return "has no collider under its centre";
    if (hit.get() != &obj) return "is covered by \"" + hit->name() + "\"";
    return {};
}

}  // namespace

FingerPress button_press(engine::Engine& e, engine::SceneObject& obj, const engine::Button& button) {
    engine::Vec3 centre = obj.position();
    // A UI object's position is taken as screen pixels directly, while piece_press has to go
    // through the camera.
    engine::Vec2 at{centre.x, centre.y};
    return {at, why_not_click(e, obj, button, at)};
}

FingerPress piece_press(engine::Engine& e, engine::SceneObject& obj) {
    engine::Vec2 at = e.world_to_screen(obj.position());
    return {at, why_not_press(e, obj, at)};
}

}  // namespace app
