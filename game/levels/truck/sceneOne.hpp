#pragma once
// Level script of "scene1": the truck drives in, stops twice to take on board the
// items tagged "one" to "five", and leaves for "Scene2" from its final stop.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class sceneOne : public engine::Component {
public:
    static void describe(engine::ScriptClass<sceneOne>& c);

    engine::Ref<engine::Button> btn;         // not used
    engine::Ref<engine::AudioSource> audio;  // the truck sound

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // The forward button.
    void moveforward();
    // Completion callback of every truck drive.
    void tyrestop();
    void stop_snd();

private:
    void drive(float x, float speed);

    bool fun = true;   // not used
    bool fun2 = true;  // not used
    // Stage marker: 1 until the truck rests at its start position, 2 there,
    // 3 at the first stop, 4 at the second stop.
    int count = 1;
};
