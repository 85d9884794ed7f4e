/*
 * Turns a contact of a named sheet into a snap under "woodcollider". The entering object's name is
 * looked up in a table that gives its slot and the effects it plays even when refused. The
 * distance to the zone then decides: too far and the handler ends there, near enough and the sheet
 * is locked, hung under the zone, sent gliding to its slot and counted.
 */
#include "game/levels/dam_site/woodcollide.hpp"

#include "game/core/GameManager.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;

namespace {

// What a sheet already plays on a contact beyond the distance limit.
enum Early { none = 0, particles = 1, sound = 2, both = particles | sound };

struct Sheet {
    const char* name;
    float x, y;  // slot under "woodcollider"; the sheet keeps its local z
    int early;
};

// Compared in this order; the left-side names have no final t.
const Sheet sheet_rows[] = {
    {"left-side-wall-shee7", -3.83f, -3.32f, none},
    {"left-side-wall-shee6", -3.83f, -3.77f, particles},
    {"left-side-wall-shee1", -3.83f, -4.43f, particles},
    {"left-side-wall-shee2", -3.83f, -5.12f, particles},
    {"left-side-wall-shee3", -3.83f, -5.81f, both},
    {"left-side-wall-shee4", -3.83f, -6.45f, none},
    {"left-side-wall-shee5", -3.83f, -7.04f, sound},
    {"Front-wall-sheet6", 0.71f, -6.98f, both},
    {"Front-wall-sheet5", 0.6f, -3.44f, none},
    {"Front-wall-sheet1", 0.71f, -4.0f, sound},
    {"Front-wall-sheet2", 0.71f, -4.76f, none},
    {"Front-wall-sheet3", 0.71f, -6.25f, both},
    {"Front-wall-sheet4", 0.71f, -5.51f, sound},
    {"Right-side-wall-sheet7", 5.13f, -7.07f, none},
    {"Right-side-wall-sheet6", 5.13f, -3.35f, none},
    {"Right-side-wall-sheet1", 5.13f, -4.14f, none},
    {"Right-side-wall-sheet2", 5.13f, -4.82f, none},
    {"Right-side-wall-sheet3", 5.13f, -5.51f, sound},
    {"Right-side-wall-sheet4", 5.13f, -6.18f, none},
    {"Right-side-wall-sheet5", 5.13f, -7.04f, none},
};

// This sheet's log line also carries the count before its snap.
constexpr std::string_view counted_sheet = "Front-wall-sheet5";
constexpr float limit = 50;

void play_effects(int which) {
    if (which & particles) truck::play_particles("Hitrod");
    if (which & sound) truck::play_sound("draging (1)");
}

}  // namespace

void woodcollide::on_trigger_enter(Ref<BoxCollider> other) {
    auto zone = truck::find_required("woodcollider");
    auto entering = other->game_object();
    const Sheet* row = nullptr;
    for (const Sheet& r : sheet_rows)
        if (entering->name() == r.name) {
            row = &r;
            break;
        }
    if (!row) return;

    float d = engine::distance(entering->position(), zone->position());
    auto sheet = truck::find_required(row->name);
    // Comes before the distance test, so a refused sheet loses its running tween too.
    tween::stop(sheet);
    play_effects(row->early);
    // A distance of exactly 50 is refused as well.
    if (!(d < limit)) return;

    auto& gm = GameManager::Instance();
    log(row->name == counted_sheet ? engine::cat("i m in ", row->name, " ", gm.woodcount)
                                   : engine::cat("i m in ", row->name));
    // Plays only what the early call left out, so an accepted sheet gives each effect once. With
    // early = particles (1), both & ~1 leaves 2, the sound.
    play_effects(both & ~row->early);
    object().set_local_position(zone->local_position());
    sheet->remove<Drag>();
    // With its collider off, the placed sheet raises no further contact that would count it again.
    sheet->get<BoxCollider>()->set_enabled(false);
    sheet->set_parent(zone);
    // The slot is in the zone's local space, so the sheet has to be its child first.
    tween::move_to(sheet, {{"x", row->x}, {"y", row->y}, {"islocal", true}, {"speed", 5}});
    // Counted as the glide is started, not when the sheet arrives.
    gm.woodcount += 1;
}
