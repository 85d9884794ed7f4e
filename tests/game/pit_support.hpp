#pragma once
// Helpers for the pit-level tests: an engine on a scratch scene folder, pieces put
// onto a zone for a contact, and the level's buttons pressed through their bindings.
#include <cmath>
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

inline float just_below(float limit) { return std::nextafter(limit, 0.0f); }

}  // namespace pit_test
