/*
 * Plays the level as alternating drives and pickups: a press of the forward button sends the truck
 * "cenet" to a stop, trigger contacts hang the items there under the truck, and the next press
 * reads those parents to choose the following stop. The load is therefore remembered by the
 * scene's hierarchy, while val counts contacts and GameManager's counttool3 counts items plus hint
 * steps. A finished drive calls tyrestop, which ends the engine sound and the wheel spin. Once
 * counttool3 equals all_loaded, the next press also schedules the scene change.
 */
#include "game/levels/truck/sceneTwo.hpp"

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
using engine::Vec3;

namespace {

using truck::Pulse;

// The stop chain of the forward button: the first row whose gate holds acts.
struct StopRule {
    bool (*gate)(const Ref<SceneObject>& truck);
    float drive_x, drive_speed;
    // Empty means that the camera stays where it is during this drive.
    std::optional<float> camera_x;
    float camera_speed;
    std::vector<Pulse> pulses;
};

// The order matters: items stay on board, so the gates of earlier groups keep holding and the
// latest group has to be tested first. With the first five items and both cement bags loaded, the
// fourth row answers 29.04 before the fifth could send the truck back to 17.83. The first row
// tests the position instead of the load.
const StopRule stop_rules[] = {
    {[](const Ref<SceneObject>& t) { return t->position().x < 10.6f; },
     10.6f, 5, 12.65f, 2,
     {{"cable", {1.15f, 1.5f, 1}},
      {"iron-roll", {1.13f, 1.3f, 1}},
      {"leve", {1.5f, 1.5f, 1}},
      {"Setting-wheel", {1.3f, 1.3f, 1}},
      {"p1", {1.5f, 1.5f, 1}}}},
    {[](const Ref<SceneObject>& t) { return truck::on_board("iron", t); },
     40.61f, 4, std::nullopt, 0, {}},
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"logs", "bambo"}); },
     37.8f, 4, 37.32f, 4,
     {{"iron", {1.6f, 1.6f, 1}}}},
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"cement-bag", "cement-bag2"}); },
     29.04f, 4, 30.2f, 4,
     {{"logs", {1.1f, 1, 1}}, {"bambo", {1.1f, 1, 1}}}},
    {[](const Ref<SceneObject>& t) {
         return truck::all_on_board(t, {"cable", "iron-roll", "leve", "Setting-wheel", "p1"});
     },
     17.83f, 4, 20.4f, 4,
     {{"cement-bag", {1.15f, 1.5f, 1}}, {"cement-bag2", {1.15f, 1.5f, 1}}}},
};

// A slot is a local position; a slot without z keeps the item's local z.
struct Slot {
    float x, y;
    std::optional<float> z;
};

struct ItemRow {
    const char* item;
    // Compared with the number of calls before the present one, so 10 admits the item from the
    // eleventh contact on.
    int min_calls;              // gate on the call counter
    const char* measured_from;  // the object whose distance to the truck is tested
    float limit;
    std::optional<Slot> slot;
    const char* hand;
    bool places_self;  // places the script's own object, not the item, at the truck
};

const ItemRow item_rows[] = {
    {"cable", 0, "cable", 70, Slot{1.87f, -0.14f, {}}, "hand-2", true},
    {"iron-roll", 0, "iron-roll", 50, Slot{1.11f, -0.03f, {}}, "hand-2", false},
    {"leve", 0, "leve", 50, Slot{0.57f, -0.01f, {}}, "hand-2", false},
    {"Setting-wheel", 0, "Setting-wheel", 50, std::nullopt, "hand-2", false},
    {"p1", 0, "p1", 50, Slot{1.83f, 0.31f, -2.741814e-06f}, "hand-2", false},
    {"cement-bag", 10, "cement-bag", 70, std::nullopt, "hand-3", false},
    {"cement-bag2", 10, "cement-bag2", 70, std::nullopt, "hand-3", false},
    {"logs", 10, "logs", 50, Slot{2.599999f, 0.21f, 0.2200035f}, "hand-5", false},
    {"bambo", 12, "bambo", 70, Slot{2.600001f, 0.28f, {}}, "hand-5", false},
    {"iron", 15, "logs", 10, Slot{2.249997f, 0.04000006f, 0.180003f}, "hand-6", false},
};

// The first contacts of the level are ignored, whatever causes them.
constexpr int ignored_calls = 3;

// Frame-update hint steps: each acts once, then bumps the counter past its value.
struct HintStep {
    int counter;
    const char* text;
    std::vector<const char*> hide, show;
};

// Five items bring the counter to 5 and the first step makes it 6; two cement bags give 8, then 9;
// logs and bambo give 11, then 12; iron gives 13, then 14. A new item that counts shifts these
// values and all_loaded with them.
const HintStep hint_steps[] = {
    {5, "count tool3 ", {"hand-2"}, {"hand-4", "hand-3"}},
    {8, "count tool3+1  ", {"hand-3"}, {"hand-5", "hand-7"}},
    {11, "count tool3 ", {"hand-5"}, {"hand-6", "hand-8"}},
    {13, "count tool3 ", {"hand-6", "hand-5"}, {"hand-9"}},
};

constexpr int all_loaded = 14;  // ten items and four bumps


}  // namespace

void sceneTwo::start() {
    truck::set_main_camera_aspect(1.5f);
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
    truck::play_sound("truck moving (1)");
    auto& gm = GameManager::Instance();
    gm.i += 1;
    log(engine::cat("count i2 ", gm.i));
    // This opening drive leaves heading at -1, so a press during it is not taken for a repeat and
    // starts the first row's drive.
    tween::move_to(find("cenet"), {{"x", -2.88f},
                                   {"y", -0.72f},
                                   {"islocal", true},
                                   {"speed", 3},
                                   {"easetype", tween::EaseType::linear},
                                   {"oncomplete", "tyrestop"},
                                   {"oncompletetarget", game_object()}});
    tween::rotate_by(find("w1"), {{"z", 2}, {"speed", 70}});
    tween::rotate_by(find("w2"), {{"z", 2}, {"speed", 70}});
    tween::move_to(find("Panel"), {{"x", 356},
                                   {"y", -242},
                                   {"z", -0.0007629394f},
                                   {"islocal", true},
                                   {"speed", 150},
                                   {"easetype", tween::EaseType::linear}});
    invoke("wait_hand", 1);
}

void sceneTwo::moveforward() {
    truck::play_sound("truck moving (1)");
    truck::play_sound("click (1)");
    // A press that asks again for the drive under way is heard and does nothing more: the drive goes on as
    // it was, and the forward hand that a group put on board on the way has shown stays up.
    auto arrived = [](const auto& row, Vec3 at) { return at.x == row.drive_x; };
    // With heading 0 and the truck still short of 10.6, the first row would be chosen again, so
    // the press ends here. If a group was completed on the way, another row comes first and the
    // press goes through.
    if (truck::repeats_drive(stop_rules, heading, arrived)) return;
    for (const char* hand : {"hand-1", "hand-4", "hand-7", "hand-8"}) truck::hide(hand);
    invoke("wait_hand2", 2);
    // The last drive still starts below: from 37.8 to 40.61 at speed 4 takes about 0.7 s, so it
    // ends before the scene change one second from now.
    if (GameManager::Instance().counttool3 == all_loaded) invoke("wait_hand3", 1);

    auto cenet = find("cenet");
    int k = truck::first_rule(stop_rules, cenet);
    // No gate holds when the truck is past the first one and the first group is incomplete;
    // heading then keeps its old row.
    if (k < 0) return;
    const StopRule& rule = stop_rules[k];
    heading = k;
    tween::move_to(cenet, {{"x", rule.drive_x},
                           {"islocal", true},
                           {"speed", rule.drive_speed},
                           {"easetype", tween::EaseType::linear},
                           {"oncomplete", "tyrestop"},
                           {"oncompletetarget", game_object()}});
    // Ninety turns at 70 degrees per second last over seven minutes, far longer than a drive, so
    // it is tyrestop that ends the spin.
    tween::rotate_by(find("w1"), {{"z", 90}, {"speed", 70}});
    tween::rotate_by(find("w2"), {{"z", 90}, {"speed", 70}});
    if (rule.camera_x) truck::pan_camera(*rule.camera_x, rule.camera_speed);
    for (const Pulse& p : rule.pulses) truck::pulse(p);
}

// The counter rises after the pickup, so take_on_board sees only earlier calls: val is 0 at the
// first contact, and the fourth is the first to get past ignored_calls.
void sceneTwo::on_trigger_enter(Ref<BoxCollider> other) {
    take_on_board(other);
    ++val;  // every call ends here, whatever it did
}

// Matches the entering object by name, checks the contact count and the distance, then fixes the
// item to the truck. A contact that fails a check leaves parent, collider and counttool3 as they
// were.
void sceneTwo::take_on_board(const Ref<BoxCollider>& other) {
    if (val < ignored_calls) return;
    auto cenet = truck::find_required("cenet");
    auto entering = other->game_object();

    const ItemRow* row = nullptr;
    for (const ItemRow& r : item_rows)
        if (entering->name() == r.item) {
            row = &r;
            break;
        }
    if (!row || val < row->min_calls) return;

    // Played before the distance test, so a contact that is too far away still shows the particles
    // but makes no snap sound.
    truck::play_particles("Hit_03");
    if (!(engine::distance(find(row->measured_from)->position(), cenet->position()) < row->limit)) return;
    truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");

    auto item = find(row->item);
    if (row->places_self)
        object().set_position(cenet->position());
    else
        item->set_position(cenet->position());
    entering->remove<Drag>();
    // This parent is what the gates in stop_rules look for. It has to be set before the glide,
    // because a slot is given in the truck's local space.
    entering->set_parent(cenet);
    item->get<BoxCollider>()->set_enabled(false);
    // Ends the highlight pulse that moveforward started. It must come before the glide, which it
    // would otherwise stop as well.
    tween::stop(item);
    if (row->slot) {
        tween::Args glide{{"x", row->slot->x}, {"y", row->slot->y}};
        if (row->slot->z) glide.push_back({"z", *row->slot->z});
        glide.push_back({"islocal", true});
        glide.push_back({"speed", 5});
        tween::move_to(item, std::move(glide));
    }
    GameManager::Instance().counttool3 += 1;
    truck::show(row->hand);
}

void sceneTwo::update() {
    auto& gm = GameManager::Instance();
    for (const HintStep& step : hint_steps) {
        if (gm.counttool3 != step.counter) continue;
        log(engine::cat(step.text, gm.counttool3));
        for (const char* hand : step.hide) truck::hide(hand);
        for (const char* hand : step.show) truck::show(hand);
        // Moves the counter off this step's value, so the same hint does not run again on the next
        // frame.
        gm.counttool3 += 1;
    }
}

void sceneTwo::tyrestop() {
    truck::stop_sound("truck moving (1)");
    tween::stop(find("w1"));
    tween::stop(find("w2"));
}

void sceneTwo::wait_hand() { truck::show("hand-1"); }

void sceneTwo::wait_hand2() { truck::show("hand-2"); }

void sceneTwo::wait_hand3() {
    LoadingScene::SceneNumber = 3;
    engine::Engine::current().load_scene("LoadingScene");
}
