/*
 * Runs a truck level as a loop of driving and loading. A press of the forward button picks a stop
 * from what already hangs under "cenet"; a contact may hang one more item there, which opens the
 * gate of a later stop. Items taken with feedback also raise counttool4 in GameManager, and
 * update() turns certain values of it into changes of the hint hands. When the truck's local x
 * reaches the final stop, update() loads the next scene. The item rules are static so that
 * ontrigger can share them with its own contact count.
 */
#include "game/levels/truck/sceneThree.hpp"

#include <iterator>
#include <optional>
#include <vector>

#include "game/ads/OrvandoAds.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using truck::Pulse;

// The stop chain of the forward button: the first row whose gate holds acts.
struct StopRule {
    bool (*gate)(const Ref<SceneObject>& truck);
    Vec2 drive_to;
    float drive_speed;
    // Without a value the camera stays put, as on the last drive.
    std::optional<float> camera_x;
    float camera_speed;
    std::vector<Pulse> pulses;
};

// Items stay on board, so an advanced load also satisfies the gates of earlier stages; the item
// rows therefore run from the latest stage to the first. With "p1", "box" and "door" aboard, the
// last two rows both hold, and the upper one sends the truck to 18.7 instead of 13.41. The
// position row leads, so a truck short of 5.14 goes there whatever it carries.
const StopRule stop_rules[] = {
    {[](const Ref<SceneObject>& t) { return t->position().x < 5.14f; },
     {5.14f, -0.19f}, 5, 2.09f, 2, {{"p1", {1.15f, 1.5f, 1}}}},
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"stone", "stone2"}); },
     {36.17f, -0.66f}, 4, std::nullopt, 0, {}},
    {[](const Ref<SceneObject>& t) { return truck::on_board("pol", t); },
     {32.92f, -0.61f}, 4, 28.71f, 4, {{"stone", {1.4f, 1.4f, 1}}, {"stone2", {1.4f, 1.4f, 1}}}},
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"box", "door"}); },
     {18.7f, -0.39f}, 4, 15.82f, 4, {{"pol", {1.2f, 1.2f, 1}}}},
    {[](const Ref<SceneObject>& t) { return truck::on_board("p1", t); },
     {13.41f, -0.31f}, 4, 9.96f, 4, {{"box", {1.2f, 1.2f, 1}}, {"door", {1.2f, 1.2f, 1}}}},
};

struct ItemRow {
    const char* item;
    // Compared with the number of earlier contacts, counting refused ones. A value of 4 thus
    // admits the item from the fifth contact on.
    int min_calls;  // gate on the call counter
    float limit;    // distance from the item to the truck
    // Local to the truck; without one the item gets no glide after being attached.
    std::optional<Vec2> slot;
    std::vector<const char*> hands;
    // If set, the particles play even when the distance test then refuses the item.
    bool particles_before_test;
    bool places_self;  // places the component's own object, not the item, at the truck
};

const ItemRow item_rows[] = {
    {"p1", 1, 20, Vec2{1.65f, -0.02000371f}, {"hands35"}, true, true},
    {"box", 4, 70, Vec2{2.81f, 0.43f}, {"hands35", "hands36"}, false, false},
    {"door", 4, 70, Vec2{1.78f, 0.9400001f}, {"hands35", "hands36"}, false, true},
    {"pol", 6, 70, Vec2{0.7100007f, 0.8899994f}, {"hands37"}, false, true},
    {"stone", 10, 70, std::nullopt, {"hands37"}, false, true},
    {"stone2", 10, 70, std::nullopt, {"hands37"}, false, true},
};

// The first contact of the level is refused, whatever causes it.
constexpr int ignored_calls = 1;

// Frame-update hint switches: each acts once, then bumps the counter past its value.
struct HintStep {
    int counter;
    const char* hide;
    const char* show;
};

// The bumps are part of the numbering. From 0, "p1" gives 1, bumped to 2; "box" and "door" give 4,
// bumped to 5; "pol" gives 6, bumped to 7; the two stones give 9, bumped to 10. Adding an item or
// a step shifts the later values.
const HintStep hint_steps[] = {
    {1, "hands34", "hands38"},
    {4, "hands35", "hands31"},
    {6, "hands36", "hands32"},
    {9, "hands37", "hands33"},
};

// Compared with == in update(), so it must be the same float as drive_to.x in the row for the two
// stones.
constexpr float final_stop = 36.17f;

// Callers give just the axes to move, as start() does with x alone. The wheels turn until
// tyrestop() runs on the object of self.
void drive(const engine::Component& self, std::initializer_list<tween::Arg> to, float speed) {
    tween::Args args(to);
    args.push_back({"islocal", true});
    args.push_back({"speed", speed});
    args.push_back({"easetype", tween::EaseType::linear});
    args.push_back({"oncomplete", "tyrestop"});
    args.push_back({"oncompletetarget", self.game_object()});
    tween::move_to(engine::find("cenet"), std::move(args));
    tween::rotate_by(engine::find("w1"), {{"z", 90}, {"speed", 70}});
    tween::rotate_by(engine::find("w2"), {{"z", 90}, {"speed", 70}});
}


}  // namespace

void sceneThree::start() {
    truck::set_main_camera_aspect(1.5f);
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
    truck::play_sound("2 tools collecting (1)");
    auto& gm = GameManager::Instance();
    gm.i += 1;
    log(engine::cat("count3 i", gm.i));
    drive(*this, {{"x", -8.03f}}, 5);
    // Ends a move already running on the panel before the new one is requested.
    tween::stop(find("Panel"));
    tween::move_to(find("Panel"), {{"x", 334}, {"y", -235}, {"z", -0.0007629394f}, {"islocal", true}, {"speed", 150}});
    invoke("wait_hand", 1);
}

void sceneThree::moveforward() {
    truck::play_sound("truck moving (1)");
    truck::play_sound("button (1)");
    // A press that asks again for the drive under way is heard and does nothing more: the drive goes on as
    // it was, and the forward hand that a group put on board on the way has shown stays up.
    auto arrived = [](const auto& row, Vec3 at) {
        // Exact comparison works because the tween ends on the row's own values; z is left out
        // since a rule has none.
        return at.x == row.drive_to.x && at.y == row.drive_to.y;
    };
    if (truck::repeats_drive(stop_rules, heading, arrived)) return;
    for (const char* hand : {"hands3", "hands38", "hands31", "hands32", "hands33"}) truck::hide(hand);
    // Scheduled before a rule is looked up, so "hands34" also appears after a press for which no
    // gate holds.
    invoke("wait_hand3", 2);

    auto cenet = find("cenet");
    int k = truck::first_rule(stop_rules, cenet);
    if (k < 0) return;
    const StopRule& rule = stop_rules[k];
    // Remembers the chosen row, so that the next press can be recognised as a repeat of this
    // drive.
    heading = k;
    drive(*this, {{"x", rule.drive_to.x}, {"y", rule.drive_to.y}}, rule.drive_speed);
    if (rule.camera_x) truck::pan_camera(*rule.camera_x, rule.camera_speed);
    for (const Pulse& p : rule.pulses) truck::pulse(p);
}

void sceneThree::update() {
    auto& gm = GameManager::Instance();
    log(engine::cat("Counter number= ", gm.counttool4));
    if (find("cenet")->local_position().x == final_stop) {
        // Set before the load call, so the value is in place when the loading scene starts.
        LoadingScene::SceneNumber = 4;
        engine::Engine::current().load_scene("LoadingScene");
    }
    for (const HintStep& step : hint_steps) {
        if (gm.counttool4 != step.counter) continue;
        log(engine::cat("count tool3 ", gm.counttool4));
        truck::hide(step.hide);
        truck::show(step.show);
        // Without the bump the step would match again on the next frame and bring back a hand that
        // moveforward() has hidden.
        gm.counttool4 += 1;
    }
}

void sceneThree::on_trigger_enter(Ref<BoxCollider> other) {
    take_on_board(*this, other, i, true);
    ++i;  // every contact ends here, whatever it did
}

// Shared by two components: calls is the caller's count of earlier contacts, and feedback turns on
// particles, sound, the counter and the hint hands. Tests come first, so a refused contact moves
// and attaches nothing.
void sceneThree::take_on_board(engine::Component& self, const Ref<BoxCollider>& other, int calls, bool feedback) {
    auto cenet = truck::find_required("cenet");
    if (calls < ignored_calls) return;
    auto entering = other->game_object();

    const ItemRow* row = nullptr;
    for (const ItemRow& r : item_rows)
        if (entering->name() == r.item) {
            row = &r;
            break;
        }
    if (!row || calls < row->min_calls) return;

    auto item = engine::find(row->item);
    if (feedback && row->particles_before_test) truck::play_particles("Hit_03");
    if (!(engine::distance(item->position(), cenet->position()) < row->limit)) return;
    if (feedback && !row->particles_before_test) truck::play_particles("Hit_03");
    if (feedback) truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");

    // An item placed at the truck starts its glide from there; otherwise it starts from where it
    // was dropped.
    if (row->places_self)
        self.object().set_position(cenet->position());
    else
        item->set_position(cenet->position());
    entering->remove<Drag>();
    // Attaching makes all_on_board and on_board gates hold on later presses, and makes the slot
    // below relative to the truck.
    entering->set_parent(cenet);
    // Keeps an item already on board from causing further contacts, which would raise the counter
    // again.
    item->get<BoxCollider>()->set_enabled(false);
    // Stops what still runs on the item, such as a pulse; placed after move_to it would cancel the
    // glide.
    tween::stop(item);
    if (row->slot)
        tween::move_to(item, {{"x", row->slot->x}, {"y", row->slot->y}, {"islocal", true}, {"speed", 5}});
    // Contacts handled for ontrigger skip this, so they never advance the hint steps.
    if (feedback) {
        GameManager::Instance().counttool4 += 1;
        for (const char* hand : row->hands) truck::show(hand);
    }
}

// Completion callback of the drives; the wheel turns are separate tweens and do not end with the
// truck's move.
void sceneThree::tyrestop() {
    truck::stop_sound("truck moving (1)");
    tween::stop(find("w1"));
    tween::stop(find("w2"));
}

// Runs after the delay set in start(); the hand stays until a press that is not a repeat hides it.
void sceneThree::wait_hand() { truck::show("hands3"); }

// The hand is hidden again by the first hint step, once "p1" is on board.
void sceneThree::wait_hand3() { truck::show("hands34"); }
