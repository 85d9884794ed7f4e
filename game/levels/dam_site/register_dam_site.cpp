/*
 * Registers the three script classes of the dam site under their string names and lists the fields
 * and methods of Scene5 that can be reached by name. Scene5 depends on this list at run time,
 * because its delayed calls and move callbacks are given as strings.
 */
#include "game/game.hpp"
#include "game/levels/dam_site/Scene5.hpp"
#include "game/levels/dam_site/triggerfun.hpp"
#include "game/levels/dam_site/woodcollide.hpp"

// Every name passed to invoke or set as on_complete in the Scene5 code has an entry here. A new
// delayed call or callback needs one too. scalefun and close_tray have none because they are
// called directly.
void Scene5::describe(engine::ScriptClass<Scene5>& c) {
    c.field("leftbtn", &Scene5::leftbtn)
        .field("rightbtn", &Scene5::rightbtn)
        .field("downbtn", &Scene5::downbtn)
        .field("topbtn", &Scene5::topbtn)
        .field("woodobj", &Scene5::woodobj)
        .field("damobj", &Scene5::damobj)
        .field("part1", &Scene5::part1)
        .field("part2", &Scene5::part2)
        .method("moveright", &Scene5::moveright)
        .method("movetop", &Scene5::movetop)
        .method("moveleft", &Scene5::moveleft)
        .method("moveddown", &Scene5::moveddown)
        .method("wait_update", &Scene5::wait_update)
        .method("wait_hit", &Scene5::wait_hit)
        .method("move_left", &Scene5::move_left)
        .method("move_loader4", &Scene5::move_loader4)
        .method("part_run", &Scene5::part_run)
        .method("wait_loader4", &Scene5::wait_loader4)
        .method("run_loader4", &Scene5::run_loader4)
        .method("run_loader42", &Scene5::run_loader42)
        .method("part_stop", &Scene5::part_stop)
        .method("wait_handone", &Scene5::wait_handone)
        .method("wait_stop1", &Scene5::wait_stop1)
        .method("wait_nxtscne", &Scene5::wait_nxtscne)
        .method("wait_sec4", &Scene5::wait_sec4)
        .method("tyrestop3", &Scene5::tyrestop3)
        .method("tyrestop4", &Scene5::tyrestop4)
        .method("scoop_return", &Scene5::scoop_return)
        .method("park_at_tray", &Scene5::park_at_tray);
}

void woodcollide::describe(engine::ScriptClass<woodcollide>&) {}

// Nothing to list: triggerfun works through its engine overrides alone.
void triggerfun::describe(engine::ScriptClass<triggerfun>&) {}

namespace game {

void register_dam_site(engine::Registry& r) {
    r.add<Scene5>("Scene5");
    r.add<woodcollide>("woodcollide");
    r.add<triggerfun>("triggerfun");
}

}  // namespace game
