/*
 * Blinks the lights in a self-renewing routine while a chain of timed calls drives the car.
 * moveright, wait_bg and wait_car follow each other by fixed delays, not by waiting for a slide to
 * end; update then spots the car on its final x and runs the arrival steps once, guarded by value.
 */
#include "game/levels/closing/Scene9.hpp"

#include "game/ads/OrvandoAds.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/levels/closing/closing_moves.hpp"
#include "game/levels/truck/truck_helpers.hpp"

namespace {

const char* const lights[] = {"lighteffect",     "lighteffect (1)", "lighteffect (2)",
                              "lighteffect (3)", "lighteffect (4)", "lighteffect (5)"};

// A float, because update compares it for exact equality with the car's local x.
constexpr float car_end_x = 8.74f;

// The tyres turn with each drive and are never stopped.
void spin_tyres() {
    for (const char* tyre : {"t1", "t2"}) truck::spin(tyre, -50);
}

}  // namespace

void Scene9::start() {
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
    truck::set_main_camera_aspect(1.5f);
    start_routine(fun_onoff());
}

void Scene9::switch_lights(bool on) {
    for (auto* h : {&h1, &h2, &h3}) (*h)->set_active(!on);
    truck::play_sound("light-switch-flip-on_zyf6GiEd (1)");
    for (const char* light : lights) find(light)->get<engine::Light>()->set_enabled(on);
}

engine::Routine Scene9::fun_onoff() {
    co_await engine::seconds(1);
    switch_lights(true);
    co_await engine::seconds(1);
    switch_lights(false);
    // Each run starts the next as it ends, which keeps a steady rhythm of one second off and one
    // second on.
    start_routine(fun_onoff());
}

void Scene9::update() {
    log("i m in update main");
    if (!value && find("car")->local_position().x == car_end_x) {
        truck::play_particles("Spiral_02.1.2 Fairydust");
        truck::stop_sound("big-car-driving-away_f1Bwar4d (1)");
        truck::show("hand9");
        value = true;
        log("i m in update");
        closing::slide_x("Panel2", 335, 200);
    }
}

void Scene9::moveright() {
    truck::play_sound("big-car-driving-away_f1Bwar4d (1)");
    truck::hide("hand9");
    closing::slide_x("Panel", 572, 100);
    closing::slide_x("car", -1.41, 5);
    spin_tyres();
    invoke("wait_bg", 2);
}

void Scene9::wait_bg() {
    closing::slide_x("bg1", -16.48, 5);
    spin_tyres();
    // Counted from this call, so the car's last drive starts 5.5 seconds after the button press.
    invoke("wait_car", 3.5f);
}

void Scene9::wait_car() {
    // Re-arms the arrival step, which has already fired if the car stood at 8.74 before the drive.
    value = false;
    closing::slide_x("car", car_end_x, 7);
    spin_tyres();
}

void Scene9::nextscen() { invoke("wait_nxtscne", 1); }

void Scene9::wait_nxtscne() {
    LoadingScene::SceneNumber = 0;
    engine::Engine::current().load_scene("LoadingScene");
}
