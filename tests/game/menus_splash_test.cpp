// The splash overlay: spinning wheels, a bar filled by frames, the "load" preference.
#include <gtest/gtest.h>

#include <cmath>

#include "menus_support.hpp"

using namespace menus_test;

namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_statics();
        dir.fixture("menus_splash");
    }
    SceneDir dir;
};

// Full on the 201st frame whatever the frame rate: 3.35 s at 60 fps, 6.7 s at 30.
TEST_F(SplashTest, BarIsFullOnThe201stFrameAndTheOverlayHides) {
    for (float fps : {60.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        Game g(dir, 1.0f / fps);
        g.engine.prefs().set_int("load", 7);
        g.load("menus_splash");  // frame 1: start (fill 0) and the first step
        auto bar = g.obj("bar")->get<engine::Image>();
        EXPECT_EQ(bar->fill_amount(), 0.005f);
        EXPECT_EQ(g.engine.prefs().get_int("load", -1), 0);
        g.steps(199);
        EXPECT_LT(bar->fill_amount(), 1.0f);
        EXPECT_TRUE(g.obj("splash")->active_self());
        EXPECT_EQ(g.engine.prefs().get_int("load", -1), 0);
        g.engine.step();  // frame 201
        EXPECT_EQ(bar->fill_amount(), 1.0f);
        EXPECT_FALSE(g.obj("splash")->active_self());
        EXPECT_EQ(g.engine.prefs().get_int("load", -1), 1);
        EXPECT_NEAR(g.engine.time(), 201 / fps, 1e-3);
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

// rol_2 and rol_4 turn one way, rol_3 the other, each at its own speed.
TEST_F(SplashTest, WheelsTurnSteadilyAtTheirSpeeds) {
    Game g(dir);
    g.load("menus_splash");
    g.run_for(1.0);
    const std::pair<const char*, float> wheels[] = {{"rol_2", -80}, {"rol_3", 160}, {"rol_4", -120}};
    for (auto [name, speed] : wheels) {
        float z0 = g.obj(name)->local_euler().z;
        g.run_for(0.5);
        float turned = std::remainder(g.obj(name)->local_euler().z - z0, 360.0f);
        EXPECT_NEAR(turned, speed * 0.5f, 3) << name;
    }
}

TEST_F(SplashTest, MissingBarEndsEachCallbackWithAnError) {
    auto scene = fixture_json("menus_splash");
    scene["objects"][1]["children"].erase(3);
    dir.write("menus_splash", scene);
    Game g(dir);
    g.load("menus_splash");
    EXPECT_EQ(g.errors(), 2u) << g.error_text();  // start, then the first update
    g.steps(300);
    EXPECT_TRUE(g.obj("splash")->active_self());
    EXPECT_FALSE(g.engine.prefs().has_key("load"));
    g.run_for(0.5);
    EXPECT_NE(g.obj("rol_3")->local_euler().z, 0.0f);  // the wheels started before the bar lookup
}

}  // namespace
