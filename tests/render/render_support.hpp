#pragma once
// An engine on the render fixtures (no game), a picture of it, and pixel helpers.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "render/picture.hpp"

namespace rendertest {

inline engine::EngineConfig fixture_config() {
    engine::EngineConfig cfg;
    cfg.scene_dir = std::string(BUILDSITE_SOURCE_DIR) + "/tests/render/fixtures";
    return cfg;
}

inline bool near(engine::Color a, engine::Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

inline std::string text(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The world point's pixel in a 960 x 640 picture of the fixtures' camera (at the origin, 64 pixels a unit).
inline int px(float x) { return static_cast<int>(480 + x * 64); }
inline int py(float y) { return static_cast<int>(320 - y * 64); }

class Scene : public ::testing::Test {
protected:
    void load(const std::string& name) {
        e.load_scene(name);
        e.step();
        ASSERT_EQ(e.scene_name(), name) << e.broken_scene_error();
    }
    engine::Color at(int x, int y) { return pic.pixel(x, y); }

    engine::Engine e{fixture_config()};
    render::Picture pic;
};

}  // namespace rendertest
