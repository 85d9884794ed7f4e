#include "game/levels/closing/scene7.hpp"

#include <iterator>

#include "game/ads/OrvandoAds.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;
using tween::EaseType;

namespace {

constexpr float pipe_limit = 50;      // strict: a pipe at exactly 50 is refused
constexpr float water_full_z = 4.5f;  // the water surface grows to 4.51
constexpr float jet_lifetimes[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

// Every move, rotation and scale of this scene is local and linear.
tween::Args local_linear(tween::Args args) {
    args.push_back({"islocal", true});
    args.push_back({"easetype", EaseType::linear});
    return args;
}

void move_bg(float x, float y) { tween::move_to(engine::find("bg"), local_linear({{"x", x}, {"y", y}, {"speed", 5}})); }

// The two valve chains cross over: each button turns its own wheel but the other fan and gates.
struct ValveChain {
    const char* press_log;
    const char* hand;
    const char* wheel;
    const char* fan_log;
    const char* fan;
    const char* doors[2];
    const char* stop_log;
    const char* wheel_sprite;
};

const ValveChain chain_of_btn = {"i m in btn", "hand71", "btnwheel1", "i m in fan", "Fan2",
                                 {"door3", "door4"}, "i m in stop2", "Wheel2"};
const ValveChain chain_of_btn2 = {"i m in btn2", "hand72", "btnwheel2", "i m in water rotfan", "Fan1",
                                  {"door1", "door2"}, "i m in stopfan", "Wheel1"};

void turn_wheel(const ValveChain& c) {
    truck::hide(c.hand);
    tween::rotate_to(engine::find(c.wheel), local_linear({{"z", -150}, {"speed", 100}}));
}

void spin_fan_open_doors(const ValveChain& c) {
    engine::debug_log(c.fan_log);
    tween::rotate_by(engine::find(c.fan),
                     local_linear({{"z", -180}, {"speed", 200}, {"looptype", tween::LoopType::loop}}));
    for (const char* door : c.doors) tween::rotate_to(engine::find(door), local_linear({{"y", 90.18}, {"speed", 100}}));
}

void stop_fan_hide_button(const ValveChain& c, const Ref<engine::Button>& button) {
    engine::debug_log(c.stop_log);
    tween::stop(engine::find(c.fan));
    truck::show(c.wheel_sprite);
    button->game_object()->set_active(false);
    GameManager::Instance().countwheel += 1;
}

}  // namespace

void scene7::start() {
    truck::set_main_camera_aspect(1.5f);
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
    GameManager::Instance().i = 12;
    invoke("wait_hand7", 1);
}

void scene7::wait_hand7() { truck::show("hand7"); }

void scene7::on_trigger_enter(Ref<BoxCollider> other) { start_routine(take_pipe(other)); }

engine::Routine scene7::take_pipe(Ref<BoxCollider> other) {
    Ref<SceneObject> channel = find("bambocollider");
    auto entering = other->game_object();
    if (entering->name() != "Bambo1") co_return;
    log("i m in bambo collider");
    const float d = engine::distance(entering->position(), channel->position());
    tween::stop(find("Bambo1"));  // also for a pipe that is refused
    if (!(d < pipe_limit)) co_return;
    truck::hide("hand7");
    truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");
    // Taken out of the player's hands at once: a release in the second before the water runs would put
    // the pipe back where its drag began, and nothing would move it to its slot again.
    find("Bambo1")->remove<Drag>();
    // The pipe keeps its parent: the slot is in its parent's space.
    tween::move_to(find("Bambo1"), local_linear({{"x", -3.07}, {"y", -1.28}, {"speed", 5}}));
    co_await engine::seconds(1);

    move_bg(0.82f, -0.56f);
    truck::play_sound("water (1)");
    truck::play_sound("draging (1)");
    part1->play();
    object().set_local_position(channel->local_position());
    find("Bambo1")->get<BoxCollider>()->set_enabled(false);
    // The speed is taken once, from this frame's length.
    tween::scale_to(find("WaterProDaytime"),
                    local_linear({{"y", 1.116214}, {"z", 4.51}, {"speed", delta_time() * 20}}));
    co_await engine::seconds(0.1f);

    // The jet lengthens step by step.
    for (size_t k = 0; k + 1 < std::size(jet_lifetimes); ++k) {
        part1->start_lifetime = jet_lifetimes[k];
        co_await engine::seconds(0.1f);
    }
    part1->start_lifetime = jet_lifetimes[std::size(jet_lifetimes) - 1];
}

void scene7::update() {
    if (find("WaterProDaytime")->local_scale().z >= water_full_z && !val) {
        val = true;
        log("i m in water update");
        move_bg(1, 9.2f);
        invoke("wait_wheel", 2);
    }
    auto& gm = GameManager::Instance();
    if (gm.countwheel == 2) {
        log("i m in water update2");
        move_bg(1, 14.6f);
        gm.countwheel += 1;  // past 2: the end step acts once
        invoke("wait_nxtscne", 4);
    }
}

void scene7::wait_wheel() {
    log("i m in wheel");
    btn1->game_object()->set_active(true);
    btn2->game_object()->set_active(true);
    truck::hide("Wheel1");
    truck::hide("Wheel2");
}

void scene7::btn_click() {
    if (btn_pressed) return;
    btn_pressed = true;
    log(chain_of_btn.press_log);
    truck::play_sound("click (1)");
    turn_wheel(chain_of_btn);
    invoke("rot_fan2", 1);
}

void scene7::btn_click2() {
    if (btn2_pressed) return;
    btn2_pressed = true;
    truck::play_sound("click (1)");
    log(chain_of_btn2.press_log);
    turn_wheel(chain_of_btn2);
    invoke("rot_fan", 1);
}

void scene7::rot_fan2() {
    spin_fan_open_doors(chain_of_btn);
    invoke("wait_door2", 1);
}

void scene7::rot_fan() {
    spin_fan_open_doors(chain_of_btn2);
    invoke("wait_door", 1);
}

void scene7::wait_door2() {
    log("i m in door");
    parts1->play();
    parts2->play();
    invoke("stop_fan2", 2);
}

void scene7::wait_door() {
    log("i m in door");
    truck::play_sound("water (1)");
    parts3->play();
    parts4->play();
    invoke("stop_fan", 2);
}

void scene7::stop_fan2() { stop_fan_hide_button(chain_of_btn, btn1); }

void scene7::stop_fan() { stop_fan_hide_button(chain_of_btn2, btn2); }

void scene7::wait_nxtscne() {
    LoadingScene::SceneNumber = 6;
    engine::Engine::current().load_scene("LoadingScene");
}
