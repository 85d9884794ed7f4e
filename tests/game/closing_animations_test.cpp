// "Scene8" and "Scene9": the starts, the arrival steps, repeated right presses, the hand-overs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "closing_support.hpp"

using namespace closing_test;
using engine::Vec3;

namespace {

// Plays the last two animation scenes with simulated clicks and game time, and checks positions,
// particles, sounds and log lines at chosen moments. Each test calls open, which resets the
// statics and builds a new game before it loads the scene, with or without the ads facade. In both
// scenes a right press hides the hand and starts a movement, and the arrival brings the hand back.
// Most checks sit just before and just after an expected moment, so changing a duration in a scene
// means moving them as well.
const char* const kStartParticles[] = {"Particle System (4)", "Particle System (1)", "Particle System (2)",
                                       "Particle System (3)", "Particle System (6)"};
const char* const kLights[] = {"lighteffect",     "lighteffect (1)", "lighteffect (2)",
                               "lighteffect (3)", "lighteffect (4)", "lighteffect (5)"};
const char* const kDarkBulbs[] = {"bulbs off", "bulbs off (1)", "bulbs off (2)"};
constexpr const char* kCarSound = "big-car-driving-away_f1Bwar4d (1)";

struct ClosingScene : ::testing::Test {
    SceneDir dir;
    std::unique_ptr<Closing> game;
    Closing& g() { return *game; }

    // The statics are reset before the marker is set, since the opposite order could lose the 12.
    // The marker must also be in place before the load, because the scene's start raises it to 13.
    // A second call within one test replaces the whole game.
    void open(const std::string& scene, bool with_ads = true) {
        truck_test::reset_statics();
        add_scene(dir, scene);
        game = std::make_unique<Closing>(dir);
        GameManager::Instance().i = 12;  // as "Scene7" leaves it
        if (with_ads)
            game->load_with_ads(scene);
        else
            game->load(scene);
    }
    int plays_particles(const std::string& name) {
        return g().obj(name)->get<engine::ParticleSystem>()->play_count();
    }
    float x(const std::string& name) { return g().obj(name)->local_position().x; }
};

using Scene8Test = ClosingScene;
using Scene9Test = ClosingScene;

TEST_F(Scene8Test, StartRaisesTheMarkerPlaysTheEffectsAndAsksForABottomLeftBanner) {
    open("Scene8");
    EXPECT_EQ(g().gm().i, 13);
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.5f);
    for (const char* p : kStartParticles) EXPECT_TRUE(g().emitting(p)) << p;
    EXPECT_FALSE(g().emitting("part_thrd"));
    g().run_for(1.0);
    EXPECT_EQ(g().count("ads", "first-network banner shown bottom-left 320x50"), 1u);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene8Test, TheBackgroundArrivesOnceAndASecondRightPressLeavesTheHandHidden) {
    open("Scene8");
    g().click("btnright");
    EXPECT_FALSE(g().shown("hand8"));
    EXPECT_EQ(plays_particles("part_thrd"), 1);
    // At 4.95 s the background is still moving; at 5.05 s it has arrived.
    g().run_for(4.95);
    EXPECT_EQ(g().logs("i m in update"), 0u);
    g().run_for(0.1);
    EXPECT_EQ(x("bg1"), -19.09f);
    EXPECT_EQ(g().logs("i m in update"), 1u);
    EXPECT_TRUE(g().shown("hand8"));
    EXPECT_TRUE(g().emitting("Spiral_02.1.2 Fairydust"));
    g().run_for(4.0);
    EXPECT_EQ(x("Panel (1)"), 371.0f);
    EXPECT_EQ(x("Panel"), 564.0f);

    g().click("btnright");
    g().run_for(1.0);
    EXPECT_EQ(plays_particles("part_thrd"), 2);
    EXPECT_FALSE(g().shown("hand8"));
    // The count stays at one after the second press. As the arrival is what shows the hand, the
    // hand hidden by this press does not come back.
    EXPECT_EQ(g().logs("i m in update"), 1u);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene8Test, OnlyTheExactFloatFiresTheArrival) {
    open("Scene8");
    auto bg1 = g().obj("bg1");
    Vec3 p = bg1->local_position();
    // This is the neighbouring float, one step nearer to zero, so it stands for the smallest
    // possible miss. Two frames there fire nothing, while the exact value fires on the next frame.
    // A movement therefore has to end on precisely -19.09f, or the arrival is missed.
    bg1->set_local_position({std::nextafter(-19.09f, 0.0f), p.y, p.z});
    g().steps(2);
    EXPECT_EQ(g().logs("i m in update"), 0u);
    bg1->set_local_position({-19.09f, p.y, p.z});
    g().steps(1);
    EXPECT_EQ(g().logs("i m in update"), 1u);
}

TEST_F(Scene8Test, TheNextButtonHandsOverToNumberSevenAtOnce) {
    open("Scene8");
    g().click("next");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
    // Read before the next step, because that step replaces the scene and its particle systems
    // with it.
    EXPECT_EQ(plays_particles("part_thrd"), 1);
    g().steps(1);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
}

TEST_F(Scene9Test, TheLightsBlinkWithATwoSecondPeriodFromOneSecondIn) {
    open("Scene9");
    struct Moment {
        double at;  // seconds after the start
        bool on;
        int switch_sounds;
    };
    // The lights switch at 1, 2, 3, 4 and 5 s, and each switch, on or off, plays the sound. At
    // 5.05 s that makes five sounds, and an odd count means the lights are on.
    const Moment moments[] = {{0.95, false, 0}, {1.05, true, 1}, {1.95, true, 1},
                              {2.05, false, 2}, {3.05, true, 3}, {5.05, true, 5}};
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        g().run_for(m.at - now);
        now = m.at;
        for (const char* light : kLights) EXPECT_EQ(g().lit(light), m.on) << light;
        for (const char* bulbs : kDarkBulbs) EXPECT_EQ(g().active(bulbs), !m.on) << bulbs;
        EXPECT_EQ(g().plays("light-switch-flip-on_zyf6GiEd (1)"), m.switch_sounds);
    }
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene9Test, TheCarDrivesOffAndASecondRightPressDrivesItAgain) {
    open("Scene9");
    EXPECT_EQ(g().logs("i m in update main"), 1u);  // every frame, from the first
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        g().click("btnright");
        EXPECT_TRUE(g().playing(kCarSound));
        EXPECT_FALSE(g().shown("hand9"));
        // The car comes first: it is back at -1.41 by 2.1 s, the background is in place by 5.45 s,
        // and the car reaches 8.74 by 7.05 s. The second round starts from that end and must keep
        // the same times.
        g().run_for(2.1);  // from the end back to -1.41 takes 2.03 s
        EXPECT_EQ(x("car"), -1.41f);
        g().run_for(3.35);
        EXPECT_EQ(x("bg1"), -16.48f);
        // The scene also writes "i m in update main" in every frame, so this count is right only
        // if the whole text is matched.
        EXPECT_EQ(g().logs("i m in update"), static_cast<size_t>(round - 1));
        g().run_for(1.6);
        EXPECT_EQ(x("car"), 8.74f);
        EXPECT_EQ(g().logs("i m in update"), static_cast<size_t>(round));
        EXPECT_TRUE(g().shown("hand9"));
        EXPECT_FALSE(g().playing(kCarSound));
        EXPECT_TRUE(g().emitting("Spiral_02.1.2 Fairydust"));
        g().run_for(2.0);
        EXPECT_EQ(x("Panel2"), 335.0f);
    }
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene9Test, ACarAlreadyAtTheEndArrivesOnTheFirstFrameAndAgainAfterTheDrive) {
    auto j = nlohmann::json::parse(menus_test::read_text(menus_test::source_dir() / "scenes/Scene9.json"));
    for (auto& o : j["objects"])
        if (o.value("name", "") == "car") o["position"][0] = 8.74;
    open("Scene9");
    // Written after open, which adds the scene to the same directory, and then loaded again so
    // that the car starts at its end position.
    dir.write("Scene9", j);
    g().load("Scene9");
    EXPECT_EQ(g().logs("i m in update"), 1u);
    g().click("btnright");
    g().run_for(5.4);
    // Still one at 5.4 s: the car has left the end and is not back yet. By 7.2 s it has arrived a
    // second time.
    EXPECT_EQ(g().logs("i m in update"), 1u);
    g().run_for(1.8);
    EXPECT_EQ(g().logs("i m in update"), 2u);
}

TEST_F(Scene9Test, TheNextButtonHandsBackToTheHomePageASecondLater) {
    open("Scene9");
    // A value other than 0, so that the change to 0 can be seen. The number and the scene must
    // both stay as they are until the second is over.
    LoadingScene::SceneNumber = 7;
    g().click("next");
    g().run_for(0.95);
    EXPECT_EQ(g().engine.scene_name(), "Scene9");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
    g().run_for(0.1);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
}

// Without the facade both starts end at their banner request, the first step.
TEST_F(ClosingScene, WithoutTheAdsFacadeTheStartsEndAtTheBanner) {
    open("Scene8", false);
    EXPECT_EQ(g().errors(), 1u);
    // The start sets the aspect to 1.5 when it runs through; 1.0 here, together with the marker
    // still at 12, shows that nothing after the banner request was done.
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.0f);
    EXPECT_EQ(g().gm().i, 12);
    for (const char* p : kStartParticles) EXPECT_FALSE(g().emitting(p)) << p;

    open("Scene9", false);
    EXPECT_EQ(g().errors(), 1u);
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.0f);
    // Past the first switch at 1 s, so the dark lights show that the blinking was not even set up.
    g().run_for(1.5);
    EXPECT_FALSE(g().lit("lighteffect"));
    EXPECT_TRUE(g().active("bulbs off"));
}

}  // namespace
