/*
 * Makes the pit level's four scripts known to the engine by name: the registry gets their type
 * names, and the describe functions bind methods and button fields to strings. A bound string has
 * to stay equal to the one its users pass, such as the "tyrestop" that pit::send_pose names as
 * completion callback.
 */
#include "game/game.hpp"
#include "game/levels/pit/Scene4.hpp"
#include "game/levels/pit/hint_hand.hpp"
#include "game/levels/pit/sceneFour.hpp"
#include "game/levels/pit/triggerscript.hpp"

void Scene4::describe(engine::ScriptClass<Scene4>& c) {
    c.field("btndown", &Scene4::btndown)
        .field("btnleft", &Scene4::btnleft)
        .field("btnright", &Scene4::btnright)
        .method("tyrestop", &Scene4::tyrestop)
        .method("move", &Scene4::move)
        .method("frontdown", &Scene4::frontdown)
        .method("movedown", &Scene4::movedown)
        .method("moveforward", &Scene4::moveforward)
        .method("movefun", &Scene4::movefun)
        .method("buttonclick", &Scene4::buttonclick);
}

// No button fields here, unlike Scene4: sceneFour finds "btndown" and "btnright" by name when it
// switches them.
void sceneFour::describe(engine::ScriptClass<sceneFour>& c) {
    c.method("tyrestop", &sceneFour::tyrestop)
        .method("move", &sceneFour::move)
        .method("frontdown", &sceneFour::frontdown)
        .method("buttonclick", &sceneFour::buttonclick)
        .method("movedown", &sceneFour::movedown)
        .method("moveforward", &sceneFour::moveforward);
}

namespace game {

void register_pit_level(engine::Registry& r) {
    r.add<Scene4>("Scene4");
    r.add<sceneFour>("sceneFour");
    r.add<triggerscript>("triggerscript");
    r.add<PitHint>("PitHint");
}

}  // namespace game
