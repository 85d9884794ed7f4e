#pragma once
// The moves of the closing animations: local, linear, by speed, on x alone.
#include <string_view>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace closing {

inline void slide_x(std::string_view name, double x, float speed) {
    tween::move_to(engine::find(name),
                   {{"x", x}, {"speed", speed}, {"islocal", true}, {"easetype", tween::EaseType::linear}});
}

}  // namespace closing
