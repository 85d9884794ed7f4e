#include "game/levels/pit/sceneFour.hpp"

#include <string_view>

#include "game/levels/pit/bamboo_frame.hpp"
#include "game/levels/pit/pit_helpers.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;
using truck::hangs_under;
using truck::local_x;
using truck::local_y;
using truck::move_local;
using truck::spin;

namespace {

constexpr pit::ArmPart dig_pose[] = {
    {"front", 108.618f, 50, 3.566205f, -1.445843f, true},
    {"2", -21.933f, 10, 3.823542f, 0.5497051f, false},
    {"3", -25.595f, 10, 2.742126f, 1.1959f, false},
};

constexpr float drive_in_x = -1.82f;
constexpr float forward_x = -1.61f;
constexpr float drive_back_x = -14.12f;
constexpr float bucket_down_x = 3.566205f;

// The scoop's rows, first that holds wins: the layer is chosen by the machine's depth.
struct ScoopRow {
    bool (*holds)();
    const char* layer;
    const char* cover;  // hidden at the scoop, if any
    bool switches_buttons;
};

const ScoopRow scoop_rows[] = {
    {[] { return local_y("center") == -10.72f && local_x("front") == bucket_down_x; }, "mad-12 (1)", nullptr, false},
    {[] { return local_y("center") == -6.3f && local_x("front") == bucket_down_x; }, "mad-1", "mad-2", false},
    // The bucket must be lowered here too: a scoop with the arm raised would switch the
    // forward drive off with the machine where neither front down nor down can act.
    {[] { return local_y("center") == -4.21f && local_x("center") == forward_x && local_x("front") == bucket_down_x; },
     "floor-1", "floor-13", true},
    {[] { return local_x("front") == bucket_down_x; }, "road", "road2", false},
};

// The down step's rows, deepest layer first; each needs the drive back to have arrived.
struct DownRow {
    const char* layer;
    const char* text;  // logged, if any
    float center_x, center_y;
    float camera_x, camera_y;
};

const DownRow down_rows[] = {
    {"mad-1", nullptr, -13.9f, -10.72f, -1.14f, -11.3f},
    {"floor-1", "i m in move down condition 1", -13.9f, -6.3f, -1.14f, -6.4f},
    {"road", "i m in move down condition 2", -13.9f, -4.21f, -1.14f, -5.4f},
};

// The layer whose scoop ends the level.
constexpr std::string_view last_layer = "mad-12 (1)";

// A button switched on is drawn and can be pressed; off, neither. Its object stays active.
void set_button(const char* name, bool on) {
    auto b = engine::find(name);
    b->get<engine::Image>()->set_enabled(on);
    b->get<engine::Button>()->set_enabled(on);
}
void switch_buttons(bool down_on) {
    set_button("btndown", down_on);
    set_button("btnright", !down_on);
}

bool ended() { return hangs_under(last_layer, "center"); }

}  // namespace

void sceneFour::start() {
    log("i m in Start position");
    move_local("Main Camera", {.x = 3.96f, .y = -0.7f, .speed = 3});
    for (const char* piece : {"bambo1", "bambo2", "bambo3", "bambo4", "bambo5", "bambo6", "bambo7", "bambo8"})
        tween::scale_to(find(piece), {{"scale", engine::Vec3{1.1f, 1.5f, 1}},
                                      {"easetype", tween::EaseType::linear},
                                      {"looptype", tween::LoopType::pingPong}});
}

void sceneFour::on_trigger_enter(Ref<BoxCollider> other) {
    start_routine(pit::place_bamboo(*this, std::move(other), {pit::BambooForm::variant, false, [this] { move(); }}));
}

void sceneFour::move() {
    move_local("center", {.x = drive_in_x, .speed = 5}, game_object());
    spin("back-wheel", -50);
    spin("front-wheel", -50);
    move_local("Main Camera", {.x = -1.14f, .speed = 3});
    move_local("Panel", {.y = -251, .speed = 70});
}

void sceneFour::tyrestop() {
    log("i m in tyre stop");
    tween::stop(find("back-wheel"));
    tween::stop(find("front-wheel"));
}

void sceneFour::frontdown() {
    float x = local_x("center");
    if (x != drive_in_x && x != forward_x) return;
    pit::send_pose(dig_pose, game_object());
    move_local("Panel2", {.y = -252, .speed = 70, .linear = false});
    fun = true;
}

void sceneFour::buttonclick() {
    log("i m in btn click");
    for (const ScoopRow& row : scoop_rows) {
        if (!row.holds()) continue;
        if (row.switches_buttons) switch_buttons(true);
        move_local("center", {.x = drive_back_x, .speed = 3}, game_object());
        spin("back-wheel", 50);
        spin("front-wheel", 50);
        pit::hang_under(row.layer, "center");
        if (row.cover) truck::hide(row.cover);
        // The fourth layer is out: nothing is left to go down to or drive forward for.
        if (std::string_view(row.layer) == last_layer) {
            set_button("btndown", false);
            set_button("btnright", false);
        }
        return;
    }
}

void sceneFour::movedown() {
    if (ended()) return;
    log("i m in move down condition");
    if (!fun) return;
    for (const DownRow& row : down_rows) {
        if (!(hangs_under(row.layer, "center") && local_x("center") == drive_back_x)) continue;
        if (row.text) log(row.text);
        truck::hide(row.layer);
        move_local("center", {.x = row.center_x, .y = row.center_y, .speed = 5, .linear = false});
        move_local("Main Camera", {.x = row.camera_x, .y = row.camera_y, .speed = 3});
        switch_buttons(false);
        fun = false;
        return;
    }
}

void sceneFour::moveforward() {
    if (ended()) return;
    log("i m in move forward");
    move_local("center", {.x = forward_x, .speed = 3}, game_object());
    spin("back-wheel", -70, true);
    spin("front-wheel", -70, true);
    pit::send_pose(pit::rest_pose, game_object());
    switch_buttons(true);
}
