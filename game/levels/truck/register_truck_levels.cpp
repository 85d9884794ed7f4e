/*
 * Registers the five truck scripts by type name and binds their members to strings. Tweens and
 * delayed calls refer to methods by these strings, so a name changed here has to change at its
 * callers too.
 */
#include "game/game.hpp"
#include "game/levels/truck/buttonclick.hpp"
#include "game/levels/truck/ontrigger.hpp"
#include "game/levels/truck/sceneOne.hpp"
#include "game/levels/truck/sceneThree.hpp"
#include "game/levels/truck/sceneTwo.hpp"

// sceneOne::start() plays audio at once, so that field must be set by then.
void sceneOne::describe(engine::ScriptClass<sceneOne>& c) {
    c.field("btn", &sceneOne::btn)
        .field("audio", &sceneOne::audio)
        .method("moveforward", &sceneOne::moveforward)
        .method("tyrestop", &sceneOne::tyrestop)
        .method("stop_snd", &sceneOne::stop_snd);
}

void buttonclick::describe(engine::ScriptClass<buttonclick>& c) {
    c.method("buttonClick", &buttonclick::buttonClick).method("stop_tyre", &buttonclick::stop_tyre);
}

void sceneTwo::describe(engine::ScriptClass<sceneTwo>& c) {
    c.method("moveforward", &sceneTwo::moveforward)
        .method("tyrestop", &sceneTwo::tyrestop)
        .method("wait_hand", &sceneTwo::wait_hand)
        .method("wait_hand2", &sceneTwo::wait_hand2)
        .method("wait_hand3", &sceneTwo::wait_hand3);
}

// The drives name tyrestop as their completion callback; start() passes wait_hand to invoke, and
// moveforward() passes wait_hand3.
void sceneThree::describe(engine::ScriptClass<sceneThree>& c) {
    c.method("moveforward", &sceneThree::moveforward)
        .method("tyrestop", &sceneThree::tyrestop)
        .method("wait_hand", &sceneThree::wait_hand)
        .method("wait_hand3", &sceneThree::wait_hand3);
}

// Nothing to bind: its entry point is the overridden contact handler, which is not called by name.
void ontrigger::describe(engine::ScriptClass<ontrigger>&) {}

namespace game {

void register_truck_levels(engine::Registry& r) {
    r.add<sceneOne>("sceneOne");
    r.add<buttonclick>("buttonclick");
    r.add<sceneTwo>("sceneTwo");
    r.add<sceneThree>("sceneThree");
    r.add<ontrigger>("ontrigger");
}

}  // namespace game
