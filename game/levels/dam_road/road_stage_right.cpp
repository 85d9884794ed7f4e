// The right button: one rule table, first match wins. Rows 1 to 7 carry round 4, 9 to 15
// round 3, 18 to 24 round 2 and 26 to 32 round 1; within a round the most advanced slab
// in the bucket picks the next stop.
#include <vector>

#include "game/core/GameManager.hpp"
#include "game/levels/dam_road/damscript.hpp"
#include "game/levels/dam_road/road_rounds.hpp"
#include "game/levels/dam_road/road_stage.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

namespace {

// One test of a gate, made only by the class `who` names. Intervals are open.
struct Test {
    enum Kind {
        x_in, x_is, loader2_x_in, loader2_x_is, bg_y_in, bg_y_is, slab, round_slabs, parent_is, count_14,
        round2_start_due
    };
    Kind kind;
    road_class who = road_class::both;
    // Interval bounds, or in a the single value of an exact test.
    float a = 0, b = 0;
    const char* name = nullptr;
    const char* parent = nullptr;
    // Index into road::rounds, so 1 means round 2.
    int round = 0;
};

constexpr road_class dam = road_class::damscript;
constexpr road_class drag = road_class::draghandler;
constexpr road_class both = road_class::both;

// These helpers fill Test by position, so its fields can't be reordered without changing them.
Test x_in(float lo, float hi, road_class who = both) { return {Test::x_in, who, lo, hi}; }
// Exact float comparison: it holds once a drive has ended on the same literal, as -14.12f is also
// road::home_x.
Test x_is(float v, road_class who = both) { return {Test::x_is, who, v}; }
Test loader2_x_in(float lo, float hi) { return {Test::loader2_x_in, both, lo, hi}; }
Test loader2_x_is(float v) { return {Test::loader2_x_is, both, v}; }
Test bg_y_in(float lo, float hi) { return {Test::bg_y_in, both, lo, hi}; }
Test bg_y_is(float v, road_class who = both) { return {Test::bg_y_is, who, v}; }
Test slab(const char* name) { return {Test::slab, both, 0, 0, name}; }
Test round_slabs(int round) { return {Test::round_slabs, both, 0, 0, nullptr, nullptr, round}; }
Test parent_is(const char* child, const char* parent) { return {Test::parent_is, both, 0, 0, child, parent}; }
Test count_14() { return {Test::count_14}; }
// `fun2` clear; or, at round 2's height, no round-2 slab in the bucket yet: a return from the first
// stop before its slab went in starts the round again, as the other rounds' starts do.
Test round2_start_due() { return {Test::round2_start_due}; }

// Home tests of the trip rows: open intervals in `damscript`, exact in `draghandler`.
std::vector<Test> round4_trip(const char* s) { return {x_in(-14.13f, -14.1f, dam), x_is(-14.12f, drag), slab(s)}; }
// No height test here: round 3's slabs stay in the bucket, so after round 3 these gates still hold
// at home and the round 4 start has to stand above them.
std::vector<Test> round3_trip(const char* s) { return {x_in(-14.13f, -14.11f, dam), x_is(-14.12f, drag), slab(s)}; }
// end_round leaves bg at 1.85 after round 1 and at 4.74 after round 2, so this window closes the
// trips once round 2 is over.
std::vector<Test> round2_trip(const char* s) {
    return {x_in(-14.13f, -14.11f, dam), x_is(-14.12f, drag), slab(s), bg_y_in(1.8f, 1.9f)};
}
// A height of 0 fails once round 1's end has moved bg to 1.85, which retires these rows although
// their slabs stay loaded.
std::vector<Test> round1_trip(const char* s) { return {x_in(-14.13f, -14.11f), slab(s), bg_y_is(0)}; }

float bg_y() { return engine::find("bg")->local_position().y; }

}  // namespace

// One row: every test of the gate that this class makes must pass. It stands outside the unnamed
// namespace because road_stage.hpp declares it for holds and run.
struct trip_rule {
    enum Action { trip, trip_scaling_loader2, round_start, round2_start, round1_start, iron_frame };
    std::vector<Test> gate;
    Action action;
    // Target x of loader1; iron_frame doesn't read it.
    float stop;
    const char* text;
};

namespace {

using T = trip_rule;

// Order decides, since a loaded slab stays in the bucket. With "road (1)" and "road" in, both
// their rows hold, and "road" standing first sends the loader on to -6.01 instead of back to
// -4.98. The loader2 bounds separate the starts: opening_return parks it at -14.27, which suits
// round 1 but lies outside round 3's -14.2 to -14.1, while handover_step brings it to -14.12,
// which suits round 3. Round 4's start accepts both and goes by bg at 10.4.
const std::vector<trip_rule> trip_rules = {
    {round4_trip("road47"), T::trip, -11.16f, "i m in road411"},
    {round4_trip("road46"), T::trip, -10.16f, "i m in road412"},
    {round4_trip("road45"), T::trip, -9.07f, "i m in road413"},
    {round4_trip("road44"), T::trip, -8.09f, "i m in road44"},
    {round4_trip("road43"), T::trip, -7.24f, "i m in road43"},
    {round4_trip("road42"), T::trip, -6.01f, "i m in road42"},
    {round4_trip("road41"), T::trip, -4.98f, "i m in 1st round4"},
    {{loader2_x_in(-14.3f, -14.1f), x_in(-14.13f, -14.0f), bg_y_in(10, 11)}, T::round_start, -3.57f,
     "i m in 4rd round"},
    {round3_trip("road37"), T::trip, -11.16f, "i m in road37"},
    {round3_trip("road36"), T::trip, -10.16f, "i m in road36"},
    {round3_trip("road35"), T::trip, -9.07f, "i m in road35"},
    {round3_trip("road34"), T::trip, -8.09f, "i m in road34"},
    {round3_trip("road33"), T::trip, -7.24f, "i m in road33"},
    {round3_trip("road32"), T::trip, -6.01f, "i m in road32"},
    {round3_trip("road31"), T::trip, -4.98f, "i m in 1st round1"},
    {{loader2_x_in(-14.2f, -14.1f), x_in(-14.13f, -14.11f, dam), x_is(-14.12f, drag), count_14()}, T::round_start,
     -3.57f, "i m in 3rd round"},
    {{round_slabs(1), parent_is("iron-bar", "ironbarobject"), x_is(-14.12f, drag), bg_y_is(4.74f, drag)},
     T::iron_frame, 0, "i m in 3rd floor"},
    {round2_trip("road27"), T::trip_scaling_loader2, -11.16f, "i m in road27"},
    {round2_trip("road26"), T::trip, -10.16f, "i m in road26"},
    {round2_trip("road25"), T::trip, -9.07f, "i m in road25"},
    {round2_trip("road24"), T::trip, -8.09f, "i m in road24"},
    {round2_trip("road23"), T::trip, -7.24f, "i m in road23"},
    {round2_trip("road22"), T::trip, -6.01f, "i m in road22"},
    {round2_trip("road21"), T::trip, -4.98f, "i m in 1st round1"},
    {{round_slabs(0), x_in(-14.15f, -14.0f, dam), x_in(-14.13f, -14.11f, drag), bg_y_is(1.85f, drag), round2_start_due()},
     T::round2_start, -3.57f, "i m in 2st round"},
    {{x_in(-14.13f, -14.11f, dam), x_is(-14.12f, drag), slab("road6"), bg_y_is(0)}, T::trip, -11.16f, "i m in road6"},
    {round1_trip("road5"), T::trip, -10.16f, "i m in road5"},
    {round1_trip("road4"), T::trip, -9.07f, "i m in road4"},
    {round1_trip("road3"), T::trip, -8.09f, "i m in road3"},
    {round1_trip("road2"), T::trip, -7.24f, "i m in road2"},
    {round1_trip("road"), T::trip, -6.01f, "i m in road12"},
    {round1_trip("road (1)"), T::trip, -4.98f, "i m in 1st round1"},
    {{parent_is("Bambo1", "collider1"), loader2_x_is(-14.27f), x_in(-14.13f, -14.11f), bg_y_is(0)}, T::round1_start,
     -3.57f, "i m in 1st round"},
};

}  // namespace

void road_stage::moveright() {
    truck::play_sound("button (1)");
    // At most one rule runs per press; if none holds, the press only clicks.
    for (const trip_rule& rule : trip_rules) {
        if (!holds(rule)) continue;
        run(rule);
        return;
    }
}

// Left to right, each test looking its objects up anew.
bool road_stage::holds(const trip_rule& rule) const {
    for (const Test& t : rule.gate) {
        // A test of the other class counts as passed. For damscript the iron-frame gate thus comes
        // down to round 2's slabs and the parent of "iron-bar".
        if (t.who != road_class::both && t.who != variant().who) continue;
        bool ok = false;
        switch (t.kind) {
        case Test::x_in: {
            float x = truck::local_x("loader1");
            ok = x > t.a && x < t.b;
            break;
        }
        case Test::x_is: ok = truck::local_x("loader1") == t.a; break;
        case Test::loader2_x_in: {
            float x = truck::local_x("loader2");
            ok = x > t.a && x < t.b;
            break;
        }
        case Test::loader2_x_is: ok = truck::local_x("loader2") == t.a; break;
        case Test::bg_y_in: {
            float y = bg_y();
            ok = y < t.b && y > t.a;  // the upper bound first
            break;
        }
        case Test::bg_y_is: ok = bg_y() == t.a; break;
        case Test::slab: ok = road::in_bucket(t.name); break;
        case Test::round_slabs: ok = road::round_in_bucket(road::rounds[t.round]); break;
        case Test::parent_is: ok = truck::hangs_under(t.name, t.parent); break;
        case Test::count_14: ok = GameManager::Instance().count == 14; break;
        case Test::round2_start_due: {
            float y = bg_y();
            // The first start sets fun2, so a start after an empty return needs the second half:
            // bg near 1.85 and round 1 as the newest round loaded. Once road21 is in, newest_round
            // gives 1 and the start is off.
            ok = !fun2 || (y > 1.8f && y < 1.9f && road::newest_round() == 0);
            break;
        }
        }
        if (!ok) return false;
    }
    return true;
}

// Drives "loader1" to a pickup stop, wheels spinning.
void road_stage::drive_to_stop(float stop) {
    drive("loader1", {{"x", stop}, {"y", -1.13f}, {"speed", 5}}, "tyrestop");
    // Negative turns go with the way out; return_trip spins the same wheels by 120 for the way
    // home.
    spin("back-wheel", "front-wheel", -50);
}

void road_stage::run(const trip_rule& rule) {
    switch (rule.action) {
    case T::trip:
    case T::trip_scaling_loader2:
        log(rule.text);
        // Takes the bucket to 3.72, outside bucket_lowered, so that stops passed on the way
        // neither load a slab nor match a return rule.
        moverot2();
        truck::play_sound("truck moving (1)");
        drive_to_stop(rule.stop);
        // Only the trip after road27, which fetches round 2's last pair, resizes loader2;
        // iron_frame_opening later drives it back in.
        if (rule.action == T::trip_scaling_loader2)
            tween::scale_to(find("loader2"), {{"x", 0.7023852f}, {"y", 0.6697729f}, {"islocal", true}, {"speed", 50}});
        btnright->game_object()->set_active(false);
        road_master()->btndown->game_object()->set_active(true);
        return;
    case T::round2_start:
        fun2 = true;
        tween::stop(find("loader1"));
        for (const char* placeholder : {"road9", "road10", "road11"}) truck::hide(placeholder);
        [[fallthrough]];
    case T::round_start:
        // The rest pose has switched the buttons already.
        log(rule.text);
        moverot2();
        truck::play_sound("truck moving (1)");
        drive_to_stop(rule.stop);
        return;
    // moverot2 is not called here, so this case switches the buttons itself and the bucket keeps
    // its pose.
    case T::round1_start:
        log(rule.text);
        truck::hide("hand4");
        truck::play_sound("truck moving (1)");
        invoke("wait_hand2", 2);
        drive_to_stop(rule.stop);
        btnright->game_object()->set_active(false);
        road_master()->btndown->game_object()->set_active(true);
        return;
    case T::iron_frame: iron_frame_opening(); return;
    }
}

// Shows the iron frame's bars and switches on its drop zone; locks the right button for 5 s.
void road_stage::iron_frame_opening() {
    log("i m in 3rd floor");
    truck::hide("hand4");
    truck::show("hand44");
    invoke("wait_sund", 1);
    truck::play_sound("truck moving (1)");
    tween::stop(find("loader1"));
    // At -8.83 loader2 is outside the round 3 start's bounds, so that start waits until
    // handover_step has brought it home.
    drive("loader2", {{"x", -8.83f}, {"y", -1.65f}, {"speed", 5}}, "tyrestop2");
    spin("t1", "t2", -50);
    truck::play_sound("5 skelton of structural iron (1)");
    // Disables the component and leaves the object shown; waitloader enables it again.
    find("btnright")->get<engine::Button>()->set_enabled(false);
    start_routine(waitloader());
    // Bars 1 to 32 carry their number in the name, iron-bar1 to iron-bar32; the plain iron-bar is
    // the 33rd and needs its own line.
    for (int k = 1; k <= 32; ++k) truck::show(engine::cat("iron-bar", k));
    truck::show("iron-bar");
    for (int k = 1; k <= 32; ++k) find(engine::cat("iron-bar", k))->get<engine::BoxCollider>()->set_enabled(true);
    find("iron-bar")->get<engine::BoxCollider>()->set_enabled(true);
    find("rodcollider")->get<engine::BoxCollider>()->set_enabled(true);
}
