/*
 * Adds both road stage scripts to the registry under their own class names.
 */
#include "game/game.hpp"
#include "game/levels/dam_road/damscript.hpp"
#include "game/levels/dam_road/draghandler.hpp"

namespace game {

void register_dam_road(engine::Registry& r) {
    r.add<damscript>("damscript");
    r.add<draghandler>("draghandler");
}

}  // namespace game
