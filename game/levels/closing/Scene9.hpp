#pragma once
// Level script of "Scene9": six lights blink while the scene runs; the right button
// drives the car off, the background scrolling; on its arrival fairy dust plays and
// a panel slides in; the next button hands back to the home page a second later.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class Scene9 : public engine::Component {
public:
    static void describe(engine::ScriptClass<Scene9>& c);

    void start() override;
    void update() override;

    // The right button and the next button.
    void moveright();
    void nextscen();
    // Delayed calls.
    void wait_bg();
    void wait_car();
    void wait_nxtscne();

    // Hidden while the lights are on.
    engine::Ref<engine::SceneObject> h1, h2, h3;

private:
    // One blink: on after a second, off after another, then the next run.
    engine::Routine fun_onoff();
    void switch_lights(bool on);

    bool value = false;  // the arrival step has fired; cleared by wait_car
};
