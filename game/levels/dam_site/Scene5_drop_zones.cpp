// The trigger contact of the dam steps: the dam pieces snap onto "damcollider",
// the three materials fill the mixing tray "palcha" and "loader4" scoops it.
#include "game/core/GameManager.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/dam_site/Scene5.hpp"
#include "game/levels/dam_site/dam_moves.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using dam_site::Move;
using dam_site::set_collider;
using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;
using truck::hide;
using truck::play_sound;
using truck::show;

namespace {

struct DamPiece {
    const char* name;
    const char* text;
    float x, y;  // slot under "damcollider"; the piece keeps its local z
};

const DamPiece dam_piece_rows[] = {
    {"door1", "i m in Concrete1", -2.65f, 0.01f},  {"door2", "i m in Concrete2", -4.18f, -0.12f},
    {"door3", "i m in Concrete3", -5.47f, -0.14f}, {"door4", "i m in Concrete4", -6.95f, -0.11f},
    {"box1", "i m in Concrete5", -0.31f, -0.61f},  {"box2", "i m in Concrete6", -9.11f, -0.61f},
};
constexpr float dam_limit = 50;

// A material: its tag, its counter (accepted only below 4), and the tray's sprites.
struct Material {
    const char* tag;
    int GameManager::*counter;
    const char* text;
    bool text_with_countvar;
    const char* hidden;
    const char* mix[2];
};

const Material material_rows[] = {
    {"one", &GameManager::countone, "i m in Concrete6", false, "Concrete4", {"Concrete2", "Concrete2 (1)"}},
    {"two", &GameManager::counttwo, "i m in Rat", false, "sement4", {"sement", "sement (1)"}},
    {"three", &GameManager::countthree, "i m in open bag", true, "open-bag4", {"sement", "sement (1)"}},
};
constexpr int material_max = 4;
constexpr float tray_limit = 5;

// A scoop of "loader4": the visible mix it takes and the load it shows.
struct Scoop {
    const char* mix[2];
    const char* text;
    const char* load;
};

const Scoop scoop_rows[] = {
    {{"Concrete2", "Concrete2 (1)"}, "i m in loader4 trigger", "Concrete3"},
    {{"sement", "sement (1)"}, "i m in loader4 trigger2", "sement3"},
};
constexpr float scoop_limit = 50;

const char* const tray_sources[] = {"Concrete", "Rat", "open-bag"};

// The scoop trip: "loader4" backs out of the tray's trigger, then drives back to
// where its first move parks it, so that it enters the trigger again.
const Move scoop_out{"loader4", -7.8f, -1.4f, 3, "scoop_return", dam_site::loader4_wheels, -150};
const Move scoop_back{"loader4", -4.8f, -1.4f, 3, "park_at_tray", dam_site::loader4_wheels, 150};

}  // namespace

void Scene5::on_trigger_enter(Ref<BoxCollider> other) {
    auto entering = other->game_object();
    snap_dam_piece(entering);
    mix_in_tray(entering);
    if (entering->name() == "Front-wall-sheet") log("i m in upperfront ");
}

void Scene5::snap_dam_piece(const Ref<SceneObject>& entering) {
    const DamPiece* row = nullptr;
    for (const DamPiece& r : dam_piece_rows)
        if (entering->name() == r.name) {
            row = &r;
            break;
        }
    if (!row) return;
    play_sound("picking sound - click (1)");
    truck::play_particles("Hitdam");
    auto damcollider = truck::find_required("damcollider");
    float d = engine::distance(entering->position(), damcollider->position());
    log(row->text);
    if (!(d < dam_limit)) return;

    auto piece = truck::find_required(row->name);
    // A snapped piece whose collider a later down press switched back on is not counted again.
    if (!piece->get<Drag>() || piece->parent() == damcollider) return;
    object().set_local_position(damcollider->local_position());
    piece->remove<Drag>();
    piece->get<BoxCollider>()->set_enabled(false);
    piece->set_parent(damcollider);
    tween::move_to(piece, {{"x", row->x}, {"y", row->y}, {"islocal", true}, {"speed", 5}});
    GameManager::Instance().count2 += 1;
}

void Scene5::mix_in_tray(const Ref<SceneObject>& entering) {
    auto& gm = GameManager::Instance();
    for (const Material& m : material_rows) {
        if (!(entering->tag() == m.tag && gm.*m.counter < material_max)) continue;
        float d = engine::distance(entering->position(), truck::find_required("palcha")->position());
        log(m.text_with_countvar ? engine::cat(m.text, gm.countvar) : std::string(m.text));
        if (!(d < tray_limit)) return;
        gm.countvar += 1;
        hide(m.hidden);
        play_sound("diggiing (2)");
        show(m.mix[0]);
        show(m.mix[1]);
        for (const char* source : tray_sources) set_collider(source, false);
        gm.*m.counter += 1;
        scoop_trip();
        return;
    }
    if (entering->name() == "loader4") scoop(entering);
}

// "loader4" takes the visible mix, if any, and the sources open for the next drop.
void Scene5::scoop(const Ref<SceneObject>& loader4) {
    for (const Scoop& s : scoop_rows) {
        if (!find(s.mix[0])->get<engine::SpriteRenderer>()->enabled()) continue;
        float d = engine::distance(loader4->position(), truck::find_required("palcha")->position());
        log(s.text);
        if (!(d < scoop_limit)) return;
        play_sound("diggiing (2)");
        hide(s.mix[0]);
        hide(s.mix[1]);
        show(s.load);
        tween::scale_to(find(s.load), {{"x", 0.16f}, {"islocal", true}, {"speed", 3}});
        for (const char* source : tray_sources) set_collider(source, true);
        return;
    }
}

void Scene5::scoop_trip() {
    play_sound("truck moving (2)");
    dam_site::drive(scoop_out, game_object());
}

void Scene5::scoop_return() { dam_site::drive(scoop_back, game_object()); }

// "loader4" has parked at the tray. A mix that its contact did not take (the tray pans while
// it drives, so it may never have left the trigger) is scooped now: every drop once.
void Scene5::park_at_tray() {
    tyrestop4();
    scoop(find("loader4"));
}

bool Scene5::mix_waiting() {
    for (const Scoop& s : scoop_rows)
        if (find(s.mix[0])->get<engine::SpriteRenderer>()->enabled()) return true;
    return false;
}
