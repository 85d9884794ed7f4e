/*
 * Opens the road stage and moves its vehicles and the loader's bucket, which the other handlers
 * build on. start brings loader2 in, and each drive names a callback on this object that stops the
 * wheels when the move ends. The bucket has three poses: frontdown digs at a stop, frontrot
 * carries on a return, moverot2 rests on the later trips out. The last two also swap the right and
 * down buttons, switching off this instance's own and showing the master's.
 */
#include "game/levels/dam_road/road_stage.hpp"

#include <array>

#include "game/core/GameManager.hpp"
#include "game/levels/dam_road/dam_master.hpp"
#include "game/levels/dam_road/damscript.hpp"
#include "game/levels/dam_road/road_rounds.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::SpriteRenderer;

namespace {

// One joint of a bucket pose: a turn about world z, then a local move.
struct JointPose {
    const char* joint;
    float turn_z, turn_speed;
    float x, y;
};

// A pose turns and moves "front", "2" and "3" in that order; a move without a speed
// takes the tweening package's default second.
struct Pose {
    std::array<JointPose, 3> joints;
    float move_speed;  // 0: no speed given
};

// Only this pose ends with front between the open bounds 3.85 and 3.87 of bucket_lowered; carry
// ends at 4.2 and rest at 3.72. Changing the 3.86 here without those bounds would stop slabs from
// loading and return trips from starting.
const Pose dig_pose{{{{"front", 147.239f, 50, 3.86f, -1.597943f},
                      {"2", -25.143f, 10, 3.709758f, 0.4779941f},
                      {"3", -18.06f, 10, 2.845224f, 0.8858971f}}},
                    0};
const Pose carry_pose{{{{"front", 40.159f, 50, 4.2f, -0.83f},
                        {"2", -0.68f, 10, 4.2f, 0.61f},
                        {"3", -18.06f, 10, 2.845224f, 0.8858971f}}},
                      0};
const Pose rest_pose{{{{"front", 0, 50, 3.72f, -0.04f}, {"2", 0, 10, 3.79f, 0.89f}, {"3", 0, 10, 2.6f, 1}}}, 50};

void take(const Pose& pose) {
    for (const JointPose& j : pose.joints) {
        tween::rotate_to(engine::find(j.joint), {{"z", j.turn_z}, {"speed", j.turn_speed}});
        tween::Args move{{"x", j.x}, {"y", j.y}, {"islocal", true}, {"easetype", tween::EaseType::linear}};
        if (pose.move_speed > 0) move.push_back({"speed", pose.move_speed});
        tween::move_to(engine::find(j.joint), std::move(move));
    }
}

void set_active(const engine::Ref<engine::Button>& button, bool on) { button->game_object()->set_active(on); }

}  // namespace

engine::Ref<damscript> road_master() { return engine::find(game::dam_master_holder)->get<damscript>(); }

void road_stage::start() {
    OrvandoAds::instance->ShowBanner(variant_.banner);
    truck::set_main_camera_aspect(1.5f);
    GameManager::Instance().i += 1;
    invoke("wait_hand", 1);
    truck::play_sound("truck moving (1)");
    // At -9.49 loader2 does not satisfy the round 1 start, which waits until opening_return has
    // parked it at -14.27.
    drive("loader2", {{"x", -9.49f}, {"y", -1.3415f}, {"time", 2}}, "tyrestop2");
    spin("t1", "t2", -50);
    tween::move_to(find("bg"), {{"x", -3.2f}, {"islocal", true}, {"speed", 5}});
}

void road_stage::drive(const char* vehicle, tween::Args to, const char* on_complete) {
    to.push_back({"islocal", true});
    to.push_back({"easetype", tween::EaseType::linear});
    to.push_back({"oncomplete", on_complete});
    to.push_back({"oncompletetarget", game_object()});
    tween::move_to(find(vehicle), std::move(to));
}

void road_stage::spin(const char* wheel, const char* other_wheel, float turns) {
    truck::spin(wheel, turns);
    truck::spin(other_wheel, turns);
}

void road_stage::update() {
    // The latch value limits this to the first frame that sees the count at 14; moveleft tests the
    // same count for the hand-over.
    if (GameManager::Instance().count != 14 || value) return;
    log("i m in update panel dam");
    truck::hide("hand45");
    truck::show("hand42");
    value = true;
}

void road_stage::wait_hand() {
    truck::play_sound("3 block water (1)");
    truck::show("hand43");
    find("hand43")->get<engine::Animation>()->set_enabled(true);
}

void road_stage::wait_hand2() { truck::show("hand4"); }

void road_stage::wait_sund() {}

void road_stage::tyrestop() {
    log("i m in tyre stop");
    truck::stop_sound("truck moving (1)");
    tween::stop(find("back-wheel"));
    tween::stop(find("front-wheel"));
}

void road_stage::tyrestop2() {
    log("i m in tyre stop");
    tween::stop(find("t1"));
    tween::stop(find("t2"));
    truck::stop_sound("truck moving (1)");
}

engine::Routine road_stage::waitloader() {
    co_await engine::seconds(5);
    engine::find("btnright")->get<engine::Button>()->set_enabled(true);
}

void road_stage::frontdown() {
    truck::play_sound("button (1)");
    log("i m in front down");
    // A press away from the stops, say at home on -14.12, clicks and logs but leaves the bucket
    // alone.
    if (!road::at_stop(find("loader1")->local_position().x)) return;
    truck::hide("hand4");
    truck::show("hand42");
    take(dig_pose);
}

void road_stage::frontrot() {
    take(carry_pose);
    // close_bucket switches this collider off as a slab goes in; both poses that raise the bucket
    // switch it back on for the next one.
    find("front")->get<BoxCollider>()->set_enabled(true);
    set_active(btndown, false);
    set_active(road_master()->btnright, true);
}

void road_stage::moverot2() {
    take(rest_pose);
    find("front")->get<BoxCollider>()->set_enabled(true);
    // Hides the load that close_bucket showed; the slabs themselves stay parented to front.
    find("mud")->get<SpriteRenderer>()->set_enabled(false);
    set_active(btnright, false);
    set_active(road_master()->btndown, true);
}
