#pragma once
// The simpler controller of the pit level: the same bamboo frame and dig cycle with the
// one machine "center", the camera following it down, the layers "road", "floor-1",
// "mad-1" and "mad-12 (1)" chosen by the machine's depth, and the buttons "btndown" and
// "btnright" switched by name. The level ends once the fourth layer hangs under "center".
#include "engine/components.hpp"
#include "engine/registry.hpp"

class sceneFour : public engine::Component {
public:
    static void describe(engine::ScriptClass<sceneFour>& c);

    void start() override;
    bool wants_update() const override { return false; }
    // The bamboo frame's contacts.
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    void tyrestop();
    // The drive-in, once all eight bamboo pieces are placed.
    void move();
    void frontdown();
    // The scoop.
    void buttonclick();
    void movedown();
    void moveforward();

    // Whether a front down has lowered the bucket since the last down step.
    bool bucket_lowered() const { return fun; }

private:
    bool fun = false;  // the bucket is lowered: one down step may act
};
