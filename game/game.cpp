/*
 * Makes an engine ready for the game: registers the script classes of each subsystem, then
 * attaches the tweening service and the ad simulation.
 */
#include "game/game.hpp"

#include "adlib/simulation.hpp"
#include "tween/tween.hpp"

namespace game {

void register_game(engine::Registry& r) {
    register_menus(r);
    register_ads(r);
    register_truck_levels(r);
    register_dam_road(r);
    register_dam_site(r);
    register_closing_levels(r);
    register_pit_level(r);
}

void setup(engine::Engine& e) {
    register_game(e.registry());
    e.service<tween::Tweener>();
    adlib::simulation(e);
}

}  // namespace game
