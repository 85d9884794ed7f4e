#pragma once
// Helpers for the dam steps' tests: the fixture stage with the ads object up, the
// master instance's buttons, and contacts made by putting a piece onto a zone.
#include <string>

#include "truck_support.hpp"

namespace dam_steps_test {

using truck_test::SceneDir;

// The scene folder comes first, so that it exists before the engine reads it.
struct Folder {
    SceneDir dir;
};

struct Stage : Folder, truck_test::Level {
    Stage() : Level(dir) {}

    // Loads `scene` (a fixture) after the ads scene, with a stub loading scene to leave to.
    static std::unique_ptr<Stage> open(const std::string& scene = "dam_steps_stage") {
        truck_test::reset_statics();
        auto s = std::make_unique<Stage>();
        s->dir.fixture("truck_ads").fixture(scene).stub("LoadingScene");
        s->load_with_ads(scene);
        return s;
    }

    // A button of the master instance, as the scene binds them.
    void press(const std::string& handler) { obj("damMaster")->send_message(handler); }

    // Puts `piece` `d` below `zone`'s origin and moves the zone's trigger onto it for one
    // contact phase (a new overlap), then gives the trigger back its place.
    void put_at_distance(const std::string& piece, const std::string& zone, float d) {
        engine::Vec3 z = obj(zone)->position();
        auto c = obj(zone)->get<engine::BoxCollider>();
        engine::Vec3 center = c->center, size = c->size;
        c->set_enabled(false);
        c->center = {0, -d, 0};
        c->size = {0.5f, 0.5f, 1};
        obj(piece)->set_position({z.x, z.y - d, z.z});
        c->set_enabled(true);
        steps(1);
        c->center = center;
        c->size = size;
    }
    void set_collider(const std::string& name, bool on) { obj(name)->get<engine::BoxCollider>()->set_enabled(on); }
    int particles_of(const std::string& name) { return obj(name)->get<engine::ParticleSystem>()->play_count(); }
    bool active(const std::string& name) { return obj(name)->active_self(); }
    engine::Vec3 local(const std::string& name) { return obj(name)->local_position(); }
};

}  // namespace dam_steps_test
