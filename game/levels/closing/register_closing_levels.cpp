/*
 * Publishes the fields and methods of three level scripts by name and registers the classes. The
 * level scripts pass some of these method names as strings to invoke, so a renamed method must
 * change in both places.
 */
#include "game/game.hpp"
#include "game/levels/closing/Scene8.hpp"
#include "game/levels/closing/Scene9.hpp"
#include "game/levels/closing/scene7.hpp"

// Two chains of delayed calls run through these names: btn_click leads to rot_fan2, wait_door2 and
// stop_fan2, and btn_click2 to rot_fan, wait_door and stop_fan.
void scene7::describe(engine::ScriptClass<scene7>& c) {
    c.field("part1", &scene7::part1)
        .field("parts1", &scene7::parts1)
        .field("parts2", &scene7::parts2)
        .field("parts3", &scene7::parts3)
        .field("parts4", &scene7::parts4)
        .field("btn1", &scene7::btn1)
        .field("btn2", &scene7::btn2)
        .method("btn_click", &scene7::btn_click)
        .method("btn_click2", &scene7::btn_click2)
        .method("wait_hand7", &scene7::wait_hand7)
        .method("wait_wheel", &scene7::wait_wheel)
        .method("wait_nxtscne", &scene7::wait_nxtscne)
        .method("rot_fan", &scene7::rot_fan)
        .method("rot_fan2", &scene7::rot_fan2)
        .method("wait_door", &scene7::wait_door)
        .method("wait_door2", &scene7::wait_door2)
        .method("stop_fan", &scene7::stop_fan)
        .method("stop_fan2", &scene7::stop_fan2);
}

void Scene8::describe(engine::ScriptClass<Scene8>& c) {
    c.method("moveright", &Scene8::moveright).method("nxtscen", &Scene8::nxtscen);
}

// switch_lights dereferences h1, h2 and h3 without a test, so all three must be filled before the
// first blink, a second after the start.
void Scene9::describe(engine::ScriptClass<Scene9>& c) {
    c.field("h1", &Scene9::h1)
        .field("h2", &Scene9::h2)
        .field("h3", &Scene9::h3)
        .method("moveright", &Scene9::moveright)
        .method("nextscen", &Scene9::nextscen)
        .method("wait_bg", &Scene9::wait_bg)
        .method("wait_car", &Scene9::wait_car)
        .method("wait_nxtscne", &Scene9::wait_nxtscne);
}

namespace game {

void register_closing_levels(engine::Registry& r) {
    r.add<scene7>("scene7");
    r.add<Scene8>("Scene8");
    r.add<Scene9>("Scene9");
}

}  // namespace game
