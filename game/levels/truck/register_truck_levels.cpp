#include "game/game.hpp"

namespace game {

void register_truck_levels(engine::Registry&) {}

}  // namespace game
