#pragma once
// Level script of "Scene7", the water gate: the bamboo pipe dropped on the channel
// lets the water flow, two valve-wheel buttons each turn a wheel, spin a fan and open
// two gates; once both fans have stopped the scene hands over to "Scene8".
#include "engine/components.hpp"
#include "engine/registry.hpp"

class scene7 : public engine::Component {
public:
    static void describe(engine::ScriptClass<scene7>& c);

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // Valve-wheel buttons.
    void btn_click();
    void btn_click2();
    // Delayed calls.
    void wait_hand7();
    void wait_wheel();
    void wait_nxtscne();
    void rot_fan();
    void rot_fan2();
    void wait_door();
    void wait_door2();
    void stop_fan();
    void stop_fan2();

    engine::Ref<engine::ParticleSystem> part1;  // the water jet
    engine::Ref<engine::ParticleSystem> parts1, parts2;  // water at the gates of btn_click's chain
    engine::Ref<engine::ParticleSystem> parts3, parts4;  // water at the gates of btn_click2's chain
    engine::Ref<engine::Button> btn1, btn2;

private:
    // One run per contact; only "Bambo1" near enough is taken.
    engine::Routine take_pipe(engine::Ref<engine::BoxCollider> other);

    bool val = false;  // the water step has fired
    // Each valve chain runs once: a second press while it runs is ignored.
    bool btn_pressed = false;
    bool btn2_pressed = false;
};
