#include "game/game.hpp"

namespace game {

void register_ads(engine::Registry&) {}

}  // namespace game
