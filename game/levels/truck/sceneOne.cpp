#include "game/levels/truck/sceneOne.hpp"

#include <initializer_list>
#include <string_view>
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

namespace {

// The stop chain of the forward button: the first row whose gate holds acts.
struct StopRule {
    bool (*gate)(const Ref<SceneObject>& truck);
    const char* log;
    float drive_x, drive_speed;
    float camera_x, camera_speed;
    std::vector<const char*> pulses;
};

const StopRule stop_rules[] = {
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"4", "5"}); },
     "i m in forward2", 32.52f, 4, 34.1f, 4.2f, {}},
    {[](const Ref<SceneObject>& t) { return truck::all_on_board(t, {"1", "2", "3"}); },
     "i m in forward3", 17.87f, 3, 33.32f, 3.2f, {"4", "5"}},
    // Widened to double: the truck resting on the single-precision 9.44 still passes.
    {[](const Ref<SceneObject>& t) { return static_cast<double>(t->local_position().x) <= 9.44; },
     "i m in forward1", 9.44f, 3, 24.98f, 3.4f, {"1", "2", "3"}},
};

// The truck takes items by tag; the item moved and frozen is the one of the row's name.
struct ItemRow {
    const char* tag;
    const char* item;
    int GameManager::*counter;
    const char* hand;
};

const ItemRow item_rows[] = {
    {"one", "1", &GameManager::counttool, "hand-1 (3)"},
    {"two", "2", &GameManager::counttool, "hand-1 (3)"},
    {"three", "3", &GameManager::counttool, "hand-1 (3)"},
    {"four", "4", &GameManager::counttool2, "hand-1 (2)"},
    {"five", "5", &GameManager::counttool2, "hand-1 (2)"},
};

constexpr float distance_limit = 100;

void pulse(const char* item) { truck::pulse({item, {1.5f, 1.5f, 1}}); }

// The hand shown on arrival at a stop: the group's hand, or the forward hand when the group is on board
// already (put on while the truck was driving to the stop).
void arrival_hand(std::initializer_list<std::string_view> group, const char* group_hand) {
    if (truck::all_on_board(truck::find_required("cenet"), group))
        truck::show("hand-1");
    else
        truck::show(group_hand);
}

}  // namespace

void sceneOne::awake() { GameManager::Instance().i += 1; }

void sceneOne::start() {
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
    truck::set_main_camera_aspect(1.5f);
    audio->play();
    log(engine::cat("count i1 ", GameManager::Instance().i));
    drive(-5.92f, 5);
    tween::move_to(find("Panel"), {{"y", -243}, {"islocal", true}, {"speed", 100}, {"easetype", tween::EaseType::linear}});
}

// A truck drive with its wheel spins.
void sceneOne::drive(float x, float speed) {
    tween::move_to(find("cenet"), {{"x", x},
                                   {"islocal", true},
                                   {"speed", speed},
                                   {"easetype", tween::EaseType::linear},
                                   {"oncomplete", "tyrestop"},
                                   {"oncompletetarget", game_object()}});
    tween::rotate_by(find("w1"), {{"z", 90}, {"speed", 100}});
    tween::rotate_by(find("w2"), {{"z", 90}, {"speed", 100}});
}

void sceneOne::moveforward() {
    audio->play();
    truck::play_sound("button (1)");
    truck::hide("hand-1");

    // The stage marker steps only in a frame that sees the truck on its stop: a press while the truck still
    // drives would start the next drive short of it, so it does nothing more.
    auto cenet = find("cenet");
    if (!truck::rests_on(cenet, {-5.92f, 9.44f, 17.87f})) return;
    for (const StopRule& rule : stop_rules) {
        if (!rule.gate(cenet)) continue;
        log(rule.log);
        drive(rule.drive_x, rule.drive_speed);
        truck::pan_camera(rule.camera_x, rule.camera_speed);
        for (const char* item : rule.pulses) pulse(item);
        return;
    }
}

void sceneOne::tyrestop() {
    log("i m in tyrestop");
    float x = find("cenet")->local_position().x;
    if (x == 9.44f) {
        log("i m in");
        truck::play_sound("2 tools collecting (1)");
        truck::hide("hand-1");
    } else if (x == 17.87f) {
        log("i m in 2");
        truck::play_sound("2 tools collecting (1)");
        truck::hide("hand-1");
    } else {
        truck::show("hand-1");
    }
    audio->stop();
    // A camera move still under way ends where it is.
    for (const char* name : {"cenet", "w1", "w2", "Main Camera"}) tween::stop(find(name));
}

void sceneOne::stop_snd() { audio->stop(); }

void sceneOne::update() {
    // Six independent steps; the arrival tests compare the truck's local x exactly.
    struct Step {
        bool (*when)(const sceneOne&, float x);
        void (*act)(sceneOne&);
    };
    static const Step steps[] = {
        {[](const sceneOne&, float x) { return x == 32.52f; },
         [](sceneOne&) {
             LoadingScene::SceneNumber = 2;
             engine::Engine::current().load_scene("LoadingScene");
         }},
        {[](const sceneOne& s, float x) { return x == -5.92f && s.count == 1; },
         [](sceneOne& s) {
             s.log(engine::cat("i m in truck stop", 1));
             s.count = 2;
             s.audio->stop();
         }},
        {[](const sceneOne& s, float x) { return x == 9.44f && s.count == 2; },
         [](sceneOne& s) {
             s.log("i m in truck stop2");
             truck::hide("hand-1");
             s.log("i m in true1");
             arrival_hand({"1", "2", "3"}, "hand-1 (3)");
             s.count = 3;
         }},
        {[](const sceneOne& s, float x) { return x == 17.87f && s.count == 3; },
         [](sceneOne& s) {
             s.log("i m in truck stop3");
             arrival_hand({"4", "5"}, "hand-1 (2)");
             s.count = 4;
         }},
        // Counter bumps come before the hint switches.
        {[](const sceneOne&, float) { return GameManager::Instance().counttool == 3; },
         [](sceneOne& s) {
             auto& gm = GameManager::Instance();
             gm.counttool = 4;
             s.log(engine::cat("count tool3 ", gm.counttool));
             truck::show("hand-1");
             truck::hide("hand-1 (3)");
         }},
        {[](const sceneOne&, float) { return GameManager::Instance().counttool2 == 2; },
         [](sceneOne& s) {
             auto& gm = GameManager::Instance();
             gm.counttool2 = 3;
             s.log(engine::cat("count tool2 ", gm.counttool2));
             truck::show("hand-1");
             truck::hide("hand-1 (2)");
         }},
    };
    for (const Step& step : steps) {
        float x = find("cenet")->local_position().x;
        if (step.when(*this, x)) step.act(*this);
    }
}

void sceneOne::on_trigger_enter(Ref<BoxCollider> other) {
    truck::play_particles("Hit_03");
    auto cenet = truck::find_required("cenet");
    auto entering = other->game_object();

    const ItemRow* row = nullptr;
    for (const ItemRow& r : item_rows)
        if (entering->tag() == r.tag) {
            row = &r;
            break;
        }
    if (!row) return;

    auto item = find(row->item);
    if (!(engine::distance(item->position(), cenet->position()) < distance_limit)) return;

    item->set_position(cenet->position());
    truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");
    entering->remove<Drag>();
    item->get<BoxCollider>()->set_enabled(false);
    entering->set_parent(cenet);
    tween::stop(item);
    truck::show(row->hand);
    GameManager::Instance().*(row->counter) += 1;
}
