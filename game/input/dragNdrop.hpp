#pragma once
// A UI drag handler: moves the object "wheel" to the pointer while a UI drag runs
// and puts its own object back where it was when the drag began.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class dragNdrop : public engine::Component {
public:
    // "wheel" while a drag runs, empty otherwise.
    static engine::Ref<engine::SceneObject> item;

    void on_begin_drag(const engine::PointerEvent& e) override;
    void on_drag(const engine::PointerEvent& e) override;
    void on_end_drag(const engine::PointerEvent& e) override;
    bool wants_update() const override { return false; }

private:
    engine::Vec3 obj{};
};
