// The left button: the hand-over step once the iron frame is done, then the return
// trips from the pickup stops, else loader2's opening return once the bamboo is placed.
#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"
#include "game/levels/dam_road/damscript.hpp"
#include "game/levels/dam_road/road_rounds.hpp"
#include "game/levels/dam_road/road_stage.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

// A return trip from the stop whose open interval holds "loader1", with the bucket in
// the dig pose and the rule's slab, where it names one, in the bucket.
struct return_rule {
    float lo, hi;
    const char* slab;
    const char* text;
    float wait_fun_after;
    bool last_stop;
};

namespace {

const return_rule return_rules[] = {
    {-11.2f, -11.1f, "road5", "i m in loader14", 0.5f, true},
    {-10.2f, -10.1f, "road5", "i m in loader14", 1, false},
    {-9.1f, -9.0f, "road3", "i m in loader14", 1, false},
    {-8.2f, -7.0f, "road3", "i m in loader14", 1, false},  // also covers -7.24
    {-7.3f, -7.1f, "road2", "i m in loader13", 1, false},
    {-6.3f, -6.0f, "road", "i m in loader12", 1.5f, false},
    {-5.0f, -4.9f, nullptr, "i m in loader111", 2, false},
    {-3.7f, -3.5f, nullptr, "i m in loader1", 2, false},
};

bool matches(const return_rule& r) {
    float x = engine::find("loader1")->local_position().x;
    if (!(x > r.lo && x < r.hi)) return false;
    if (!road::bucket_lowered()) return false;
    return !r.slab || road::in_bucket(r.slab);
}

}  // namespace

void road_stage::moveleft() {
    truck::play_sound("button (1)");
    if (GameManager::Instance().count == 14 && !val3) handover_step();
    for (const return_rule& rule : return_rules) {
        if (!matches(rule)) continue;
        return_trip(rule);
        return;
    }
    if (truck::hangs_under("Bambo1", "collider1") && !fun4) opening_return();
}

// Brings "loader2" home once the iron frame is complete.
void road_stage::handover_step() {
    truck::play_sound("truck moving (1)");
    log("i m in left2d");
    val3 = true;
    log(engine::format_value(val3));
    truck::hide("hand42");
    invoke("wait_fun", variant().handover_wait_fun);
    drive("loader2", {{"x", road::home_x}, {"speed", 5}}, "tyrestop2");
    spin("t1", "t2", 120);
    log("i m in 3rd left");
    frontrot();
}

void road_stage::return_trip(const return_rule& rule) {
    truck::play_sound("truck moving (1)");
    truck::hide("hand42");
    invoke("wait_fun", rule.wait_fun_after);
    log(rule.text);
    frontrot();
    truck::play_sound("diggiing (1)");
    drive("loader1", {{"x", road::home_x}, {"speed", 5}}, "tyrestop");
    spin("back-wheel", "front-wheel", 120);
    // Home from the last stop with the round's pair in: the down button ends the round next.
    // Without the pair it is an ordinary return, and the right button sends the loader back.
    if (!rule.last_stop || !road::newest_round_complete()) return;
    btnright->game_object()->set_active(false);
    road_master()->btndown->game_object()->set_active(true);
    val = false;
}

// Parks "loader2" out of the way once the bamboo piece is placed, and frees the first slab.
void road_stage::opening_return() {
    log("i m in bambo1");
    truck::hide("hand42");
    truck::show("hand4");
    truck::play_sound("truck moving (1)");
    fun4 = true;
    find("road (1)")->get<engine::BoxCollider>()->set_enabled(true);
    drive("loader2", {{"x", -14.27f}, {"y", -1.3415f}, {"time", 2}}, "tyrestop2");
    spin("t1", "t2", 50);
}

void road_stage::wait_fun() { truck::show("hand4"); }
