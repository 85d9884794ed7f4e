#pragma once
// Numbers as the runner prints them: floats with enough digits to tell float32 values apart.
#include <cstdio>
#include <string>

#include "engine/math.hpp"

namespace app {

inline std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
inline std::string fmt(engine::Vec2 v) { return fmt(v.x) + "," + fmt(v.y); }
inline std::string fmt(engine::Vec3 v) { return fmt(v.x) + "," + fmt(v.y) + "," + fmt(v.z); }

}  // namespace app
