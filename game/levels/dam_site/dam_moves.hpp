#pragma once
// A move of the dam steps: a linear local move-to of a vehicle or of the background,
// with the wheel spins that go with it and the completion callback that stops them.
#include <optional>
#include <vector>

#include "engine/engine.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

namespace dam_site {

struct Move {
    const char* target;
    std::optional<float> x, y;
    int speed;
    const char* on_complete = nullptr;  // sent to the requesting script's own object
    std::vector<const char*> wheels = {};
    int turns = 0;  // whole turns of each wheel, at speed 70
};

inline const std::vector<const char*> loader3_wheels = {"w1", "w2"};
inline const std::vector<const char*> loader4_wheels = {"tir1", "tir2", "tir3"};

inline void drive(const Move& m, const engine::Ref<engine::SceneObject>& self) {
    const truck::LocalMove move{.x = m.x, .y = m.y, .speed = static_cast<float>(m.speed)};
    if (m.on_complete)
        truck::move_local(m.target, move, self, m.on_complete);
    else
        truck::move_local(m.target, move);
    for (const char* wheel : m.wheels) truck::spin(wheel, static_cast<float>(m.turns));
}

inline void set_collider(const char* name, bool on) {
    engine::find(name)->get<engine::BoxCollider>()->set_enabled(on);
}

}  // namespace dam_site
