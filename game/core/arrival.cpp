// What each level finds on arrival in the chain's first pass, for a level launched on its own.
#include <memory>

#include <nlohmann/json.hpp>

#include "game/core/GameManager.hpp"
#include "game/game.hpp"

namespace game {

namespace {

// The state as the chain leaves it at each level's load, before the level wakes; every field not named
// here is as in a fresh game (the home page resets the game state).
constexpr Arrival kArrivals[] = {
    {"scene1", true, "SceneNumber=1 loadNumber=1"},
    {"Scene2", true, "i=2 counttool2=3 counttool=4 is_old_position=23.2000008,2.20000005,0 SceneNumber=2 loadNumber=2"},
    {"Scene3", true,
     "counttool3=14 i=4 counttool2=3 counttool=4 is_old_position=39.5,2.20000005,0 SceneNumber=3 loadNumber=3"},
    {"damscene", true,
     "counttool3=14 counttool4=10 i=6 counttool2=3 counttool=4 is_old_position=31.5,2.4000001,0 SceneNumber=4 "
     "loadNumber=4"},
    {"Scene7", true,
     "counttool3=14 counttool4=10 i=9 counttool2=3 counttool=4 countone=4 counttwo=4 countthree=4 woodcount=21 "
     "count2=6 countvar=12 count=14 is_old_position=-3.47000003,-2.19999981,0 SceneNumber=5 loadNumber=5"},
    {"Scene8", true,
     "counttool3=14 counttool4=10 i=12 counttool2=3 counttool=4 countwheel=3 countone=4 counttwo=4 countthree=4 "
     "woodcount=21 count2=6 countvar=12 count=14 is_old_position=-5.5,2.20000005,1 SceneNumber=6 loadNumber=6"},
    {"Scene9", true,
     "counttool3=14 counttool4=10 i=13 counttool2=3 counttool=4 countwheel=3 countone=4 counttwo=4 countthree=4 "
     "woodcount=21 count2=6 countvar=12 count=14 is_old_position=-5.5,2.20000005,1 SceneNumber=7 loadNumber=7"},
};

}  // namespace

const Arrival* arrival(std::string_view scene) {
    for (const Arrival& a : kArrivals)
        if (a.scene == scene) return &a;
    return nullptr;
}

void arrive(engine::Engine& e, std::string_view scene) {
    const Arrival* a = arrival(scene);
    if (!a) return;
    GameManager::Instance().reset();
    for (const StateField& f : state_fields())
        if (f.name == "SceneNumber" || f.name == "loadNumber") f.set("0");
    for (std::string_view rest = a->state; !rest.empty();) {
        size_t blank = rest.find(' ');
        std::string_view pair = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        size_t eq = pair.find('=');
        for (const StateField& f : state_fields())
            if (f.name == pair.substr(0, eq)) f.set(pair.substr(eq + 1));
    }
    // The home page's ads object keeps itself alive as it wakes.
    if (a->ads)
        e.guard("arrival in " + std::string(scene), [&] {
            auto use = std::make_shared<const nlohmann::json>(nlohmann::json{{"prefab", "ads"}, {"name", "ads"}});
            e.instantiate(engine::Template{use, "arrival in " + std::string(scene)});
        });
}

}  // namespace game
