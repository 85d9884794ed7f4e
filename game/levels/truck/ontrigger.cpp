/*
 * Runs sceneThree's item rules without feedback, passing how many contacts came before.
 */
#include "game/levels/truck/ontrigger.hpp"

#include "game/levels/truck/sceneThree.hpp"

void ontrigger::on_trigger_enter(engine::Ref<engine::BoxCollider> other) {
    sceneThree::take_on_board(*this, other, i, false);
    ++i;
}
