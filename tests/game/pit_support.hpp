#pragma once
// Helpers for the pit-level tests: an engine on a scratch scene folder, pieces put
// onto a zone for a contact, and the level's buttons pressed through their bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "menus_support.hpp"

namespace pit_test {

using menus_test::SceneDir;

struct Pit : menus_test::Game {
    explicit Pit(const SceneDir& dir) : Game(dir) {}

    // Puts a piece at a world position; the next frame's contact phase sees its overlaps.
    void put(const std::string& name, engine::Vec3 world) {
        obj(name)->set_position(world);
        steps(1);
    }
    // Puts a piece on the zone's own position.
    void drop(const std::string& name, const std::string& zone) { put(name, obj(zone)->position()); }

    // A press of an on-screen button, bindings in order, as the UI path makes it.
    void click(const std::string& button) {
        engine.ui_click(obj(button));
        steps(1);
    }

    bool under(const std::string& child, const std::string& parent) { return obj(child)->parent() == obj(parent); }
    bool has_drag(const std::string& name) {
        for (auto& c : obj(name)->components())
            if (c->type_name() == "Drag") return true;
        return false;
    }
    bool collider_on(const std::string& name) { return obj(name)->get<engine::BoxCollider>()->enabled(); }
    bool sprite_on(const std::string& name) { return obj(name)->get<engine::SpriteRenderer>()->enabled(); }
    bool active(const std::string& name) { return obj(name)->active_self(); }
    engine::Vec3 local(const std::string& name) { return obj(name)->local_position(); }
    size_t logs(std::string_view text) { return count("log", text); }
};

// The scene "pit" with its bamboo frame built and the machine driven in.
class PitAfterFrame : public ::testing::Test {
public:
    void SetUp() override {
        menus_test::reset_statics();
        dir.real("pit");
        game = std::make_unique<Pit>(dir);
        g().load("pit");
        g().run_for(1.0);
        for (const char* piece : {"bambo8", "bambo7", "bambo6", "bambo5", "bambo4", "bambo3", "bambo2", "bambo1"})
            g().drop(piece, "colliderobject");
        g().run_for(3.0);
        ASSERT_EQ(g().local("center"), (engine::Vec3{-2.09f, -1.03f, 0}));
    }
    Pit& g() { return *game; }

    SceneDir dir;
    std::unique_ptr<Pit> game;
};

inline float just_below(float limit) { return std::nextafter(limit, 0.0f); }

}  // namespace pit_test
