#include "game/game.hpp"

namespace game {

void register_menus(engine::Registry&) {}

const std::vector<StateField>& state_fields() {
    static const std::vector<StateField> fields;
    return fields;
}

}  // namespace game
