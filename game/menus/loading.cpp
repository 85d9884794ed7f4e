/*
 * Spins the wheels and fills the bar a step per frame, with the "load" preference going from 0 to
 * 1 when the bar is full.
 */
#include "game/menus/loading.hpp"

#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace {

struct Wheel {
    const char* name;
    float turns;
    float speed;  // degrees per second
};

// The sign of the turns sets the direction, so rol_3 spins against the other two.
constexpr Wheel wheels[] = {
    {"rol_2", -360, 80},
    {"rol_3", 360, 160},
    {"rol_4", -360, 120},
};

}  // namespace

void loading::start() {
    for (const Wheel& w : wheels)
        tween::rotate_by(find(w.name), {{"z", w.turns},
                                        {"speed", w.speed},
                                        {"looptype", tween::LoopType::loop},
                                        {"easetype", tween::EaseType::linear}});
    find("bar")->get<engine::Image>()->set_fill_amount(0);
    engine().prefs().set_int("load", 0);
}

void loading::update() {
    // By frames, not by time: full on the 201st frame.
    auto bar = find("bar")->get<engine::Image>();
    // At 60 frames per second, 201 frames take about 3.4 seconds; a slower device waits longer.
    if (bar->fill_amount() < 1) bar->set_fill_amount(bar->fill_amount() + 0.005f);
    if (find("bar")->get<engine::Image>()->fill_amount() == 1) {
        engine().prefs().set_int("load", 1);
        object().set_active(false);
    }
}
