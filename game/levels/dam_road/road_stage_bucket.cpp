// Contacts of the road stage: the bamboo piece on "collider1" and the road slabs in
// the bucket "front". A loaded slab is hidden and hangs under the bucket for good.
#include <string_view>

#include "engine/engine.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/dam_road/road_rounds.hpp"
#include "game/levels/dam_road/road_stage.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;

namespace {

// Rows by exact name, round 4 first; a pair row also takes its partner, which has no row.
struct SlabRow {
    const char* slab;
    const char* text;  // logged before the distance test, or none
    const char* partner = nullptr;
};

const SlabRow slab_rows[] = {
    {"road41", "i m in collision 41"}, {"road42", "i m in collision 42"}, {"road43", "i m in collision 43"},
    {"road44", "i m in collision 44"}, {"road45", "i m in collision 45"}, {"road46", "i m in collision 46"},
    {"road47", "i m in collision 47"}, {"road48", nullptr, "road49"},
    {"road31", "i m in collision 31"}, {"road32", "i m in collision 32"}, {"road33", "i m in collision 33"},
    {"road34", "i m in collision 34"}, {"road35", "i m in collision 35"}, {"road36", "i m in collision 36"},
    {"road37", "i m in collision 37"}, {"road38", nullptr, "road39"},
    {"road21", "i m in collision 21"}, {"road22", "i m in collision 22"}, {"road23", "i m in collision 23"},
    {"road24", "i m in collision 24"}, {"road25", "i m in collision 25"}, {"road26", "i m in collision 26"},
    {"road27", "i m in collision 27"}, {"road28", nullptr, "road29"},
    {"road (1)", "i m in collision 2"}, {"road", "i m in collision 2"}, {"road2", "i m in collision 3"},
    {"road3", "i m in collision 4"}, {"road4", nullptr}, {"road5", nullptr},
    {"road6", nullptr}, {"road7", nullptr, "road8"},
};

// The bucket takes a slab whose origin lies closer than this to its own.
constexpr float bucket_reach = 2;

// Hangs a slab in the bucket where it is, hidden and no longer touchable.
void hang_in_bucket(const Ref<SceneObject>& slab, const Ref<SceneObject>& front) {
    slab->set_parent(front);
    tween::stop(slab);
    slab->get<engine::SpriteRenderer>()->set_enabled(false);
    slab->get<BoxCollider>()->set_enabled(false);
}

// Closes the bucket until a pose opens it again, and shows the load.
void close_bucket(const Ref<SceneObject>& front) {
    engine::find("front")->get<BoxCollider>()->set_enabled(false);
    truck::show("mud");
    auto mud = engine::find("mud");
    mud->set_parent(front);
    tween::stop(mud);
}

}  // namespace

void road_stage::on_trigger_enter(Ref<BoxCollider> other) {
    auto collider1 = find("collider1");
    auto front = find("front");
    const std::string& name = other->object().name();

    if (name == "Bambo1") {
        // The bamboo belongs to its own zone: the bucket leaves it alone, and on release it goes back.
        if (game_object() != collider1) return;
        truck::show("hand42");
        truck::hide("hand43");
        if (variant().bamboo_snap_sound) truck::play_sound("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)");
        log("i m in collision 1");
        object().set_local_position(collider1->local_position());
        auto bamboo = find("Bambo1");
        bamboo->remove<Drag>();
        bamboo->set_parent(collider1);
        tween::stop(bamboo);
        tween::move_to(bamboo, {{"x", 1.16f}, {"y", 0.39f}, {"islocal", true}, {"speed", 5}});
        collider1->get<BoxCollider>()->set_enabled(false);
        bamboo->get<BoxCollider>()->set_enabled(false);
        return;
    }

    const SlabRow* row = nullptr;
    for (const SlabRow& r : slab_rows)
        if (name == r.slab) {
            row = &r;
            break;
        }
    if (!row) return;
    if (row->text) log(row->text);
    auto slab = find(row->slab);
    if (!(engine::distance(slab->position(), front->position()) < bucket_reach)) return;
    // Only into the lowered bucket at a pickup stop, and only the slab the trips expect there: any
    // other slab, of a later round or further on in this one, is refused like a slab out of reach.
    // (A loader driving by a stop with its bucket raised is not standing there.)
    if (!road::at_stop(truck::local_x("loader1")) || !road::bucket_lowered() || name != road::next_slab()) return;
    object().set_local_position(front->local_position());
    slab->remove<Drag>();
    hang_in_bucket(slab, front);
    if (row->partner) hang_in_bucket(find(row->partner), front);  // taken along from wherever it lies
    close_bucket(front);
}
