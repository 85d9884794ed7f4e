#include "game/levels/pit/Scene4.hpp"

#include <algorithm>
#include <iterator>

#include "game/levels/pit/bamboo_frame.hpp"
#include "game/levels/pit/pit_helpers.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "game/levels/pit/pit_master.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;
using truck::hangs_under;
using truck::local_x;
using truck::local_y;
using truck::move_local;
using truck::spin;

// A ground layer, top to bottom: what its scoop needs and hides, and where its down step
// takes the machines and the background.
struct Scene4::Layer {
    const char* name;
    const char* dug_after;  // must hang under "center" before this layer is scooped; none for the first
    const char* companion;  // hidden at the scoop
    const char* down_text;  // logged by the down step, if any
    const char* mover;      // the vehicle that the down step lowers; none: the end state
    float mover_x, mover_y;
    float sky_x, sky_y;
    bool down_clears_fun;
};

namespace {

using Layer = Scene4::Layer;

const Layer layers[] = {
    {"road", nullptr, "road2", "i m in move down condition 2", "center", -7.16f, -5.34f, 1.19f, 3.71f, true},
    {"floor-1", "road", "floor-1 (1)", "i m in move down condition 2", "centertwo", -7.16f, -8.17f, 1.19f, 6.58f, true},
    {"mad-2", "floor-1", "mad-2 (1)", nullptr, "center", -7.16f, -14.1f, 1.19f, 12.4f, false},
    {"mad-12", "mad-2", "mad-12 (2)", nullptr, nullptr, 0, 0, 1.19f, 18.66f, false},
};

constexpr pit::ArmPart dig_pose[] = {
    {"front", 134.378f, 50, 4.24f, -1.66f, true},
    {"2", -16.998f, 10, 3.97f, 0.32f, false},
    {"3", -19.626f, 10, 2.83f, 0.74f, false},
};

// Where "center" stands when front down may act.
constexpr float dig_stops[] = {-2.09f, 2.32f, 2.35f, 2.5f};
constexpr float drive_back_x = -7.16f;
// The end state raises the camera with the last move of "sky", so that the machine and the
// floor it dug stay in view; no step of the level reads the camera.
constexpr float end_view_y = 3.5f;

bool bucket_down() { return local_x("front") == 4.24f; }
bool under_center(const char* layer) { return hangs_under(layer, "center"); }
bool at_dig_stop() {
    float x = local_x("center");
    return std::find(std::begin(dig_stops), std::end(dig_stops), x) != std::end(dig_stops);
}

void hide_button(const Ref<engine::Button>& b) { b->object().set_active(false); }
void show_button(const Ref<engine::Button>& b) { b->object().set_active(true); }

}  // namespace

void Scene4::start() { move_local("sky", {.x = 2.72f, .y = -0.7f, .speed = 4}); }

void Scene4::on_trigger_enter(Ref<BoxCollider> other) {
    start_routine(pit::place_bamboo(*this, std::move(other), {pit::BambooForm::full, true, [this] { move(); }}));
}

void Scene4::move() {
    move_local("sky", {.x = 1.1f, .y = -0.7f, .speed = 3});
    move_local("center", {.x = -2.09f, .y = -1.03f, .speed = 5}, game_object());
    spin("back-wheel", -50);
    spin("front-wheel", -50);
    move_local("Panel", {.x = 346, .y = -269, .speed = 70, .linear = false});
}

void Scene4::tyrestop() {
    log("i m in tyre stop");
    for (const char* wheel : {"back-wheel", "front-wheel", "w1", "w2"}) tween::stop(find(wheel));
}

void Scene4::frontdown() {
    if (!at_dig_stop()) return;
    log("i m Front down");
    pit::send_pose(dig_pose, game_object());
    move_local("Panel2", {.x = -412, .y = -285, .speed = 70, .linear = false});
    fun = true;
}

void Scene4::movefun() {
    move_local("center", {.x = drive_back_x, .speed = 3}, game_object());
    spin("back-wheel", 50);
    spin("front-wheel", 50);
}

// A scoop of `layer` if the bucket is down and the layer above it is already out:
// the drive back, then the layer hung under the machine with its world position kept.
// The machine must stand where front down lowered the bucket: the drive back leaves that
// stop, so one front down allows one scoop, and a press while the machine goes down or
// drives back cannot replace that move with a drive back that stops it part-way.
bool Scene4::scoop(const Layer& layer) {
    if (!bucket_down() || !at_dig_stop()) return false;
    if (layer.dug_after && !under_center(layer.dug_after)) return false;
    movefun();
    pit::hang_under(layer.name, "center");
    truck::hide(layer.companion);
    return true;
}

// From the down step of "floor-1" until the second vehicle is sent back, the machine
// waits for the iron bar: a scoop then would take "mad-2" with the flag cleared and leave
// the level short of its end.
bool Scene4::waiting_for_iron_bar() const {
    return !fun3 && under_center("floor-1") && !pit::sprite_shown("floor-1");
}

// A scooped layer still shown rides on the machine until its down step: a forward drive
// then would take the machine back to its stop with the layer and skip that down step.
bool Scene4::carrying_a_layer() const {
    return std::any_of(std::begin(layers), std::end(layers),
                       [](const Layer& l) { return under_center(l.name) && pit::sprite_shown(l.name); });
}

void Scene4::buttonclick() {
    // Deepest layer first; the second vehicle's return comes right after the last layer.
    auto deepest = std::rbegin(layers);
    if (scoop(*deepest)) return;
    if (!fun3 && local_y("centertwo") == -8.17f && hangs_under("iron-bar", "collideobject2")) {
        fun3 = true;
        log("i m in backward postion");
        move_local("centertwo", {.x = drive_back_x, .speed = 3}, game_object());
        spin("w1", 50);
        spin("w2", 50);
        return;
    }
    if (waiting_for_iron_bar()) return;
    for (auto it = std::next(deepest); it != std::rend(layers); ++it)
        if (scoop(*it)) return;
}

void Scene4::movedown() {
    if (!fun) return;
    for (auto it = std::rbegin(layers); it != std::rend(layers); ++it) {
        if (!(under_center(it->name) && local_x("center") == drive_back_x)) continue;
        if (it->mover)
            dig_down(*it);
        else
            end_state(*it);
        return;
    }
}

void Scene4::dig_down(const Layer& layer) {
    if (layer.down_text) log(layer.down_text);
    truck::hide(layer.name);
    move_local(layer.mover, {.x = layer.mover_x, .y = layer.mover_y, .speed = 5, .linear = false});
    move_local("sky", {.x = layer.sky_x, .y = layer.sky_y, .speed = 3});
    hide_button(btndown);
    show_button(master().btnright);
    if (layer.down_clears_fun) fun = false;
}

void Scene4::end_state(const Layer& layer) {
    truck::hide(layer.name);
    move_local("sky", {.x = layer.sky_x, .y = layer.sky_y, .speed = 3});
    move_local("Main Camera", {.y = end_view_y, .speed = 3});
    hide_button(btndown);
    hide_button(btnleft);
    hide_button(btnright);
    find("Panel")->get<engine::Image>()->set_enabled(false);
    find("Panel2")->get<engine::Image>()->set_enabled(false);
}

void Scene4::moveforward() {
    // First row that applies wins; each gate reads the scene as the dig cycle leaves it.
    struct Row {
        bool (*gate)(const Scene4&);
        void (*act)(Scene4&);
    };
    static const Row rows[] = {
        {[](const Scene4&) { return local_y("center") == -14.1f && under_center("mad-2"); },
         [](Scene4& s) {
             s.log("i m in condition2");
             move_local("center", {.x = 2.5f, .speed = 3}, s.game_object());
             s.forward_tail();
         }},
        // Not once "mad-2" is out: the machine is then on its way to the last level.
        {[](const Scene4& s) {
             return s.fun3 && local_x("centertwo") == drive_back_x && under_center("floor-1") &&
                    !under_center("mad-2");
         },
         [](Scene4& s) {
             s.log("i m in Forward condition->1");
             move_local("center", {.x = 2.35f, .y = -7.84f, .speed = 3}, s.game_object());
             s.forward_tail();
         }},
        // The second vehicle drives out along the new level; the bucket stays down.
        {[](const Scene4& s) { return !s.fun3 && local_y("centertwo") == -8.17f && under_center("floor-1"); },
         [](Scene4& s) {
             s.log("i m in 3rd floor");
             move_local("center", {.y = -7.84f, .speed = 3});
             move_local("centertwo", {.x = 0.47f, .speed = 3}, s.game_object());
             spin("w1", 50, true);
             spin("w2", 50, true);
         }},
        {[](const Scene4&) { return local_y("center") == -5.34f; },
         [](Scene4& s) {
             s.log("i m in 2nd floor");
             move_local("center", {.x = 2.32f, .speed = 3}, s.game_object());
             s.forward_tail();
         }},
    };
    if (carrying_a_layer()) return;
    for (const Row& row : rows)
        if (row.gate(*this)) {
            row.act(*this);
            return;
        }
}

void Scene4::forward_tail() {
    spin("back-wheel", -70, true);
    spin("front-wheel", -70, true);
    pit::send_pose(pit::rest_pose, game_object());
    hide_button(btnright);
    show_button(master().btndown);
}

// The down and forward steps switch the buttons of the instance on the master holder.
Scene4& Scene4::master() const { return *find(game::pit_master_holder)->get<Scene4>(); }
