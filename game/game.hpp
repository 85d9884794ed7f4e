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
    std::function<bool(std::string_view)> set;   // false when the text does not fit the field
    std::function<bool(std::string_view)> fits;  // whether set would take the text; changes nothing
};
const std::vector<StateField>& state_fields();

// A level launched on its own gets what the chain's first pass gives it on arrival: the kept-alive ads
// object that the home page brings, and the game state the earlier levels leave. Scenes that the chain
// does not arrive at this way (the home page, the loading scene, the pit) get nothing.
struct Arrival {
    std::string_view scene;
    bool ads;                // the kept-alive ads object is there
    std::string_view state;  // the state fields that differ from a fresh game: "i=2 SceneNumber=1 ..."
};
const Arrival* arrival(std::string_view scene);
// Before `scene` is launched as the first scene of a session: gives it its arrival (see above).
void arrive(engine::Engine& e, std::string_view scene);

}  // namespace game
