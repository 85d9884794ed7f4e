// The down button's round end and the top button's stage end.
#include "engine/engine.hpp"
#include "game/levels/dam_road/damscript.hpp"
#include "game/levels/dam_road/road_rounds.hpp"
#include "game/levels/dam_road/road_stage.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

namespace {

void move_bg_y(float y) {
    tween::move_to(engine::find("bg"), {{"y", y}, {"islocal", true}, {"easetype", tween::EaseType::linear}});
}

// A one-second local move of a UI panel.
void slide(const char* panel, tween::Args to) {
    to.push_back({"islocal", true});
    to.push_back({"time", 1});
    to.push_back({"easetype", tween::EaseType::linear});
    tween::move_to(engine::find(panel), std::move(to));
}

}  // namespace

// Ends the newest complete round. The slabs of earlier rounds stay in the bucket, so the
// rounds are tested newest first and `val` keeps a closed round from closing again.
void road_stage::movedown() {
    truck::play_sound("button (1)");
    // A round ends at home, where its last return trip brings it; a press at the last stop
    // would end it before that trip and again after it.
    if (!road::at_home(truck::local_x("loader1"))) return;
    for (int r = static_cast<int>(road::rounds.size()) - 1; r >= 0; --r) {
        if (!road::round_in_bucket(road::rounds[r]) || val) continue;
        if (r == 3)
            close_stage();
        else
            end_round(r);
        return;
    }
}

void road_stage::end_round(int r) {
    const road::Round& round = road::rounds[r];
    log(round.end_log);
    move_bg_y(round.bg_y);
    if (round.placeholder) truck::hide(round.placeholder);
    btndown->game_object()->set_active(false);
    road_master()->btnright->game_object()->set_active(true);
    if (variant().round_end_locks_right) {
        find("btnright")->get<engine::Button>()->set_enabled(false);
        invoke("wait_btn", 1.5f);
    }
    val = true;
}

// After round 4: the stage's buttons and panels go and "Panel3" with the top button slides in.
void road_stage::close_stage() {
    const road::Round& round = road::rounds[3];
    log(round.end_log);
    move_bg_y(round.bg_y);
    truck::hide(round.placeholder);
    val = true;
    truck::hide("hand4");
    truck::hide("hand42");
    btndown->game_object()->set_active(false);
    btnright->game_object()->set_active(false);
    btnleft->game_object()->set_active(false);
    find("Panel")->set_active(false);
    find("Panel2")->set_active(false);
    tween::move_to(find("Panel3"), {{"x", -33},
                                    {"y", variant().panel3_close_y},
                                    {"islocal", true},
                                    {"time", 2},
                                    {"easetype", tween::EaseType::linear}});
}

// Hands the scene to the dam steps: the background at their height, the wooden-wall zone
// on and the iron-frame zone off. No guard: every press runs it again.
void road_stage::movetop() {
    truck::play_sound("button (1)");
    move_bg_y(4.7f);
    find("woodcollider")->get<engine::BoxCollider>()->set_enabled(true);
    find("rodcollider")->get<engine::BoxCollider>()->set_enabled(false);
    invoke("wait_sec3", 2);
}

void road_stage::wait_sec3() {
    log("i m in topbtn move");
    slide("Panel3", {{"y", 384}});
    slide("Panel4", {{"x", -407}, {"y", -269}});
    slide("Panel5", {{"x", 384}, {"y", -264}});
    invoke("wait_hands5", 1);
}

void road_stage::wait_hands5() {
    log("hand5 active");
    truck::show("hand5");
}
