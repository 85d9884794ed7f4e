#pragma once
// What the runner and the tests need of the game as a whole.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace game {

// Registers every game class with the engine, one function per subsystem.
void register_game(engine::Registry& r);
void register_menus(engine::Registry& r);       // core/, menus/, input/
void register_ads(engine::Registry& r);         // ads/
void register_truck_levels(engine::Registry& r);  // levels/truck/
void register_dam_road(engine::Registry& r);      // levels/dam_road/
void register_dam_site(engine::Registry& r);      // levels/dam_site/
void register_closing_levels(engine::Registry& r);  // levels/closing/
void register_pit_level(engine::Registry& r);     // levels/pit/

// Prepares an engine to run the game: registers the classes and attaches the
// tweening package and the ad libraries.
void setup(engine::Engine& e);

// The game state the runner's `state` and `set` commands read and write:
// every GameManager field and the LoadingScene statics.
struct StateField {
    std::string name;
    std::function<std::string()> get;
    std::function<bool(std::string_view)> set;  // false when the text does not fit the field
};
const std::vector<StateField>& state_fields();

}  // namespace game
