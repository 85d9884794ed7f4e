/*
 * Fixes a dropped iron bar in the pit: the entering object is matched by exact name against a
 * table, loses its Drag, becomes a child of "collideobject2" and glides to its slot. An unknown
 * name, or a limited bar too far from the zone, leaves everything as it was. The same table feeds
 * bar_names(), so its order is visible to callers.
 */
#include "game/levels/pit/triggerscript.hpp"

#include <optional>

#include "engine/engine.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/pit/pit_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;

namespace {

// Target in the zone's local space, because the bar is already the zone's child when it glides.
struct Slot {
    float x, y;
};

struct Bar {
    const char* name;
    bool distance_limited;
    std::optional<Slot> slot;  // none: the bar stays where it touched the zone
};

// The row from right to left, then the column from top to bottom.
const Bar bars[] = {
    {"iron-bar", true, Slot{7.81f, -6.32f}},
    {"iron-bar (13)", true, Slot{7.48f, -6.32f}},
    {"iron-bar (1)", false, Slot{5.67f, -6.41f}},
    {"iron-bar (7)", false, Slot{5, -6.39f}},
    {"iron-bar (2)", false, Slot{3.36f, -6.47f}},
    {"iron-bar (8)", false, Slot{2.77f, -6.46f}},
    {"iron-bar (9)", false, Slot{1.41f, -6.32f}},
    {"iron-bar (3)", false, Slot{0.77f, -6.31f}},
    {"iron-bar (10)", false, Slot{-0.74f, -6.55f}},
    {"iron-bar (5)", false, Slot{-1.23f, -6.41f}},
    {"iron-bar (11)", false, Slot{-2.12f, -6.44f}},
    {"iron-bar (6)", false, Slot{-2.64f, -6.4f}},
    {"iron-bar (12)", false, Slot{-3.08f, -6.36f}},
    {"iron-bar2 (8)", false, Slot{5.31f, -4.08f}},
    {"iron-bar2", false, Slot{5.31f, -4.55f}},
    {"iron-bar2 (9)", false, Slot{5.31f, -5.5f}},
    {"iron-bar2 (1)", false, Slot{5.31f, -5.89f}},
    {"iron-bar2 (10)", false, Slot{5.31f, -6.88f}},
    {"iron-bar2 (6)", false, std::nullopt},
    {"iron-bar2 (2)", false, Slot{5.31f, -7.4f}},
    {"iron-bar2 (11)", false, Slot{5.28f, -8.29f}},
    {"iron-bar2 (3)", false, Slot{5.33f, -8.74f}},
};

// Strict bound for the limited rows: a bar 49.9 away is taken, one exactly 50 away is not.
constexpr float distance_limit = 50;

}  // namespace

void triggerscript::describe(engine::ScriptClass<triggerscript>&) {}

// Built on the first call and then kept; the views point at string literals, so they stay valid
// for the whole run.
const std::vector<std::string_view>& triggerscript::bar_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Bar& b : bars) n.push_back(b.name);
        return n;
    }();
    return names;
}

void triggerscript::on_trigger_enter(Ref<BoxCollider> other) {
    auto zone = find("collideobject2");
    auto entering = other->game_object();

    const Bar* bar = pit::row_named(bars, entering->name());
    if (!bar) return;
    if (bar->distance_limited && !(engine::distance(entering->position(), zone->position()) < distance_limit)) return;

    find("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)")->get<engine::AudioSource>()->play();
    object().set_local_position(zone->local_position());
    auto piece = find(bar->name);
    piece->remove<Drag>();
    // Comes before the glide because the slot is local to the zone. The world position is kept, so
    // the bar starts gliding from where it was dropped.
    piece->set_parent(zone);
    // Has to precede move_to, or it would cancel the glide just requested. For "iron-bar2 (6)",
    // which has no slot, this is the last step.
    tween::stop(piece);
    if (bar->slot) tween::move_to(piece, {{"x", bar->slot->x}, {"y", bar->slot->y}, {"islocal", true}, {"speed", 5}});
}
