/*
 * Builds the iron frame: a piece that touches the zone is looked up by name, fixed into its slot
 * under "rodcollider" and counted once. Bars and tipers are counted apart in GameManager, and
 * update polls the bar count. When the last bar is in, it resets that count and sends in the
 * tipers, which then go through the same contact handler.
 */
#include "game/levels/dam_site/triggerfun.hpp"

#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;

namespace {

// A piece of the frame and its slot under "rodcollider". Tipers scale to their size,
// bars turn to their angle.
struct FrameRow {
    const char* piece;
    float x, y;
    // Set for the first five tipers: their tweens stop on contact even if the distance test then
    // turns the piece away. The other pieces are stopped only once accepted.
    bool stops_first;  // tweens stopped before the distance test
    const char* text;  // or none
    bool tiper;
    // Angle and turn speed are read for bars only, so the tiper rows leave them at 0.
    float angle = 0;
    int turn_speed = 0;
};

constexpr float upright = 89.79201f;

// Holds 33 bars, "iron-bar" to "iron-bar32", which must agree with all_bars. The whole name is
// compared, so "iron-bar1" does not match "iron-bar10".
const FrameRow frame_rows[] = {
    {"iron-tiper", 2.44f, 0.87f, true, "i m in iron-tiper", true},
    {"iron-tiper1", 1.12f, 0.92f, true, "i m in iron-tiper1", true},
    {"iron-tiper2", 2.5f, -0.34f, true, "i m in iron-tiper2", true},
    {"iron-tiper3", 1.12f, -0.33f, true, "i m in iron-tiper3", true},
    {"iron-tiper4", 2.44f, -1.6f, true, "i m in iron-tiper4", true},
    {"iron-tiper5", -0.54f, 0.47f, false, "i m in iron-tiper5", true},
    {"iron-tiper6", -0.48f, -1.65f, false, "i m in iron-tiper6", true},
    {"iron-tiper7", -1.98f, -0.33f, false, "i m in iron-tiper7", true},
    {"iron-tiper8", -3.41f, 0.93f, false, "i m in iron-tiper8", true},
    {"iron-tiper9", -3.41f, -2, false, "i m in iron-tiper9", true},
    {"iron-tiper10", -4.67f, -0.85f, false, "i m in iron-tiper10", true},
    {"iron-tiper11", -5.07f, 0.87f, false, "i m in iron-tiper11", true},
    {"iron-tiper12", -5.82f, -0.39f, false, "i m in iron-tiper12", true},
    {"iron-tiper13", -5.88f, -2, false, "i m in iron-tiper13", true},
    {"iron-tiper14", -1.92f, -2.06f, false, "i m in iron-tiper14", true},
    {"iron-bar", 1.95f, -0.54f, false, "i m in iron bar", false, upright, 50},
    {"iron-bar1", 1.05f, -0.51f, false, "i m in iron bar1", false, upright, 70},
    {"iron-bar2", 0.59f, -0.48f, false, "i m in iron bar2", false, upright, 50},
    {"iron-bar3", -0.6f, -0.43f, false, "i m in iron bar3", false, upright, 50},
    {"iron-bar4", -1.06f, -0.47f, false, nullptr, false, upright, 50},
    {"iron-bar5", -2.08f, -0.46f, false, nullptr, false, upright, 50},
    {"iron-bar6", -2.58f, -0.48f, false, nullptr, false, upright, 50},
    {"iron-bar7", 1.45f, -2.01f, false, nullptr, false, 0, 50},
    {"iron-bar8", -3.5f, -0.65f, false, nullptr, false, upright, 50},
    {"iron-bar9", -3.93f, -0.69f, false, nullptr, false, upright, 50},
    {"iron-bar10", -4.79f, -0.44f, false, nullptr, false, upright, 50},
    {"iron-bar11", -5.19f, -0.02f, false, nullptr, false, upright, 50},
    {"iron-bar12", -5.99f, -0.27f, false, nullptr, false, upright, 50},
    {"iron-bar13", -6.34f, -0.25f, false, nullptr, false, upright, 50},
    {"iron-bar14", -2.64f, 0.87f, false, nullptr, false, 0, 50},
    {"iron-bar15", 2.34f, -0.34f, false, nullptr, false, upright, 50},
    {"iron-bar16", 3.14f, -0.3f, false, nullptr, false, upright, 50},
    {"iron-bar17", -2.72f, 0.42f, false, nullptr, false, 0, 50},
    {"iron-bar18", -2.72f, -0.34f, false, nullptr, false, 0, 50},
    {"iron-bar19", 1.24f, 0.86f, false, nullptr, false, 0, 5},
    {"iron-bar20", 1.16f, -1.61f, false, nullptr, false, 0, 50},
    {"iron-bar21", 1.29f, -0.84f, false, nullptr, false, 0, 5},
    {"iron-bar22", 1.21f, 0.42f, false, nullptr, false, 0, 50},
    {"iron-bar23", 1.23f, -0.35f, false, nullptr, false, 0, 50},
    {"iron-bar24", -2.72f, -0.84f, false, nullptr, false, 0, 50},
    {"iron-bar25", -2.72f, -1.59f, false, nullptr, false, 0, 50},
    {"iron-bar26", -2.3f, -2.01f, false, nullptr, false, 0, 50},
    {"iron-bar27", -4.53f, 0.86f, false, nullptr, false, 0, 50},
    {"iron-bar28", -4.98f, 0.41f, false, nullptr, false, 0, 50},
    {"iron-bar29", -5.18f, -0.37f, false, nullptr, false, 0, 50},
    {"iron-bar30", -4.76f, -0.84f, false, nullptr, false, 0, 50},
    {"iron-bar31", -5.4f, -1.62f, false, nullptr, false, 0, 50},
    {"iron-bar32", -5.37f, -2.01f, false, nullptr, false, 0, 50},
};

// The zone takes a piece whose origin lies closer than this to its own.
constexpr float frame_reach = 50;
constexpr int all_bars = 33;
// The last number in the names that update builds, from "iron-tiper1" to "iron-tiper14"; the
// unnumbered "iron-tiper" is not among them.
constexpr int tipers = 14;

}  // namespace

void triggerfun::on_trigger_enter(Ref<BoxCollider> other) {
    auto rod = find("rodcollider");
    const std::string& name = other->object().name();
    const FrameRow* row = nullptr;
    for (const FrameRow& r : frame_rows)
        if (name == r.piece) {
            row = &r;
            break;
        }
    // Contacts with objects that are not in the table end here, with no sound and no count.
    if (!row) return;
    // A placed piece whose collider comes back on (every opening of the frame switches all
    // bars on) would be counted twice, and a count that jumps past 33 never brings the tipers.
    if (other->object().parent_ptr() == &rod.checked()) return;
    if (row->stops_first) tween::stop(find(row->piece));
    // Strictly closer: a piece at exactly 50 is refused and keeps its Drag and its collider.
    if (!(engine::distance(other->object().position(), rod->position()) < frame_reach)) return;

    auto piece = find(row->piece);
    truck::play_particles("Hitrod");
    truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");
    if (row->text) log(row->text);
    object().set_local_position(rod->local_position());
    piece->remove<Drag>();
    piece->get<BoxCollider>()->set_enabled(false);
    // Must come before the move, since the slot is local to the new parent: "iron-bar" goes to
    // 1.95, -0.54 as seen from "rodcollider". The parent is also what marks the piece as placed
    // for the test above.
    piece->set_parent(rod);
    // Ends the endless pulse that update gave a tiper, which would otherwise go on against the
    // move and the scaling that follow.
    if (!row->stops_first) tween::stop(piece);
    tween::move_to(piece, {{"x", row->x}, {"y", row->y}, {"islocal", true}, {"speed", 5}});
    auto& gm = GameManager::Instance();
    if (row->tiper) {
        // Brings the tiper from wherever its pulse stopped, up to 1.3, to its size in the frame.
        tween::scale_to(piece, {{"x", 0.6930563}, {"y", 0.6796378}});
        gm.count += 1;
    } else {
        tween::rotate_to(piece, {{"z", row->angle}, {"speed", row->turn_speed}});
        gm.rodcount += 1;
    }
}

// At 33 bars the count goes back to 0 and the tipers come in, pulsing.
void triggerfun::update() {
    auto& gm = GameManager::Instance();
    // An exact match works because each contact adds one bar at most and placed bars are not
    // counted again.
    if (gm.rodcount != all_bars) return;
    truck::hide("hand44");
    truck::show("hand45");
    // Without this reset the test above would hold on every frame and the tipers would be sent in
    // again and again.
    gm.rodcount = 0;
    for (int k = 1; k <= tipers; ++k) {
        log(engine::cat("count down = ", gm.count));
        auto tiper = find(engine::cat("iron-tiper", k));
        // Only x is given, so the tipers line up on one x and are not sent to a common height.
        tween::move_to(tiper, {{"x", -0.08f}, {"islocal", true}, {"speed", 5}});
        // The ping-pong loop has no end of its own; it runs until the contact handler stops the
        // piece.
        tween::scale_to(tiper, {{"x", 1.3f},
                                {"y", 1.3f},
                                {"easetype", tween::EaseType::linear},
                                {"looptype", tween::LoopType::pingPong}});
    }
}
