/*
 * Drives "cenet" to local x 9.44 with both wheels turning and the camera panning, for as long as
 * presses find the truck short of that point. The press that finds it at 9.44 or more clears the
 * latch, and later presses do nothing even if the truck is moved back.
 */
#include "game/levels/truck/buttonclick.hpp"

#include "engine/engine.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

void buttonclick::buttonClick() {
    // Widened to double: a truck resting on the single-precision 9.44 is still below it.
    if (static_cast<double>(find("cenet")->position().x) >= 9.44) {
        var = false;
        return;
    }
    if (!var) return;
    log("Hellooo i m calling");
    tween::move_to(find("cenet"), {{"x", 9.44f},
                                   {"islocal", true},
                                   {"speed", 3},
                                   {"easetype", tween::EaseType::linear},
                                   {"oncomplete", "stop_tyre"},
                                   {"oncompletetarget", game_object()}});
    tween::rotate_by(find("w1"), {{"z", -90}, {"speed", 100}});
    tween::rotate_by(find("w2"), {{"z", -90}, {"speed", 100}});
    truck::pan_camera(17.84f, 3);
}

// Reached through the name passed as oncomplete above, so the two strings must match.
void buttonclick::stop_tyre() {
    tween::stop(find("w1"));
    tween::stop(find("w2"));
}
