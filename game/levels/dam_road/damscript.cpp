/*
 * Fills in damscript's row of differences for the shared road stage and adds the delayed call that
 * end_round schedules to re-enable the right button it locked.
 */
#include "game/levels/dam_road/damscript.hpp"

#include "engine/engine.hpp"

namespace {

const road_variant damscript_variant{road_class::damscript, OrvandoAds::TopLeft, 2, true, true, 50};

}  // namespace

damscript::damscript() : road_stage(damscript_variant) { value3 = true; }

void damscript::describe(engine::ScriptClass<damscript>& c) {
    describe_shared(c);
    c.method("wait_btn", &damscript::wait_btn);
}

void damscript::wait_btn() {
    log("i m in wait btn");
    find("btnright")->get<engine::Button>()->set_enabled(true);
}
