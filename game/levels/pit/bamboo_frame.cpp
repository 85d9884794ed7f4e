#include "game/levels/pit/bamboo_frame.hpp"

#include "engine/engine.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/pit/pit_helpers.hpp"
#include "tween/tween.hpp"

namespace pit {

namespace {

struct Slot {
    float x, y;
};

// In the order of the name test and of the all-placed check.
struct Piece {
    const char* name;
    Slot slot[2];  // by BambooForm::Column
    bool turns;
};

const Piece pieces[] = {
    {"bambo8", {{-1.19f, -1.66f}, {0.2f, -1.52f}}, true},
    {"bambo7", {{-0.6300001f, -1.61f}, {-0.35f, -1.52f}}, true},
    {"bambo6", {{0.5700002f, -1.61f}, {-0.96f, -1.52f}}, true},
    {"bambo5", {{-0.05000019f, -1.61f}, {-1.62f, -1.52f}}, true},
    {"bambo4", {{-0.0999999f, -2.61f}, {-0.73f, -2.46f}}, false},
    {"bambo3", {{-0.1500001f, -2.03f}, {-0.68f, -1.8f}}, false},
    {"bambo2", {{-0.2199998f, -1.31f}, {-0.65f, -1.26f}}, false},
    {"bambo1", {{-0.1199999f, -0.69f}, {-0.76f, -0.61f}}, false},
};

constexpr const char* zone_name = "colliderobject";
constexpr float distance_limit = 70;
constexpr float snap_delay = 0.5f;
constexpr float turn_z = -89.276f;

// A piece is placed when its direct parent is the zone itself.
bool all_placed(const engine::Ref<engine::SceneObject>& zone) {
    zone.checked();
    for (const Piece& p : pieces)
        if (!(engine::find(p.name)->parent() == zone)) return false;
    return true;
}

}  // namespace

engine::Routine place_bamboo(engine::Component& owner, engine::Ref<engine::BoxCollider> other, BambooForm form) {
    auto zone = engine::find(zone_name);
    if (form.switches_zone_on) engine::find(zone_name)->get<engine::BoxCollider>()->set_enabled(true);

    auto entering = other->game_object();
    const Piece* piece = row_named(pieces, entering->name());
    if (!piece) co_return;

    if (engine::distance(engine::find(piece->name)->position(), zone->position()) < distance_limit) {
        owner.object().set_local_position(zone->local_position());
        entering->remove<Drag>();
        co_await engine::seconds(snap_delay);

        zone.checked();  // a zone gone meanwhile must not turn the piece into a root
        entering->set_parent(zone);
        auto snapped = engine::find(piece->name);
        snapped->get<engine::BoxCollider>()->set_enabled(false);
        tween::stop(snapped);
        const Slot& slot = piece->slot[form.column];
        tween::move_to(snapped, {{"x", slot.x}, {"y", slot.y}, {"islocal", true}, {"speed", 5}});
        if (piece->turns) tween::rotate_to(snapped, {{"z", turn_z}, {"speed", 50}});
    }
    // Refused drops come straight here: the frame may be complete all the same.
    if (all_placed(zone)) form.move();
}

}  // namespace pit
