#pragma once
// Lookups and tween requests shared by the two pit level scripts. Every object is
// found by name at the moment of use; a missing object or component throws engine::Missing.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace pit {

// The row of a table whose `name` equals `name` exactly, or null.
template <class Row, std::size_t N>
const Row* row_named(const Row (&rows)[N], std::string_view name) {
    for (const Row& r : rows)
        if (name == r.name) return &r;
    return nullptr;
}

// Re-parents keeping the world position; a missing parent throws rather than make a root.
inline void hang_under(std::string_view child, std::string_view parent) {
    auto c = engine::find(child);
    auto p = engine::find(parent);
    p.checked();
    c->set_parent(p);
}

inline bool sprite_shown(std::string_view name) {
    return engine::find(name)->get<engine::SpriteRenderer>()->enabled();
}


// One arm segment of a pose: a world rotate-to, then a one-second linear local move.
struct ArmPart {
    const char* part;
    float turn_z, turn_speed;
    float x, y;
    bool calls_back;  // the move names "tyrestop" on the script's object
};

inline void send_pose(std::span<const ArmPart> pose, const engine::Ref<engine::SceneObject>& script) {
    for (const ArmPart& p : pose) {
        auto part = engine::find(p.part);
        tween::rotate_to(part, {{"z", p.turn_z}, {"speed", p.turn_speed}});
        tween::Args move{{"x", p.x}, {"y", p.y}, {"islocal", true}, {"easetype", tween::EaseType::linear}};
        if (p.calls_back) {
            move.push_back({"oncomplete", "tyrestop"});
            move.push_back({"oncompletetarget", script});
        }
        tween::move_to(part, std::move(move));
    }
}

// The arm raised for driving, the same in both controllers.
inline constexpr ArmPart rest_pose[] = {
    {"front", 0, 50, 3.79f, -0.27f, false},
    {"2", 0, 10, 3.79f, 0.89f, false},
    {"3", 0, 10, 2.6f, 1, false},
};

}  // namespace pit
