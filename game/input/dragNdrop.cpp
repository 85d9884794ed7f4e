/*
 * Moves "wheel" with a UI drag; the end handler restores this component's own object from the
 * position that the begin handler stored.
 */
#include "game/input/dragNdrop.hpp"

engine::Ref<engine::SceneObject> dragNdrop::item;

void dragNdrop::on_begin_drag(const engine::PointerEvent&) {
    item = find("wheel");
    obj = object().position();
}

void dragNdrop::on_drag(const engine::PointerEvent& e) {
    // Raw pixels: "wheel" lives in screen-space UI.
    find("wheel")->set_position({e.position.x, e.position.y, 0});
}

void dragNdrop::on_end_drag(const engine::PointerEvent&) {
    item = {};
    object().set_position(obj);
}
