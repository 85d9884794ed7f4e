// "Scene7": the pipe on the channel, the water step, the two valve chains and the end step.
#include <gtest/gtest.h>

#include <memory>

#include "closing_support.hpp"
#include "tween/tween.hpp"

using namespace closing_test;
using engine::Vec3;

namespace {

// Runs the real Scene7 scene frame by frame and judges it by its log lines, counters and object
// states. The fixture loads the scene anew for each of its tests, after the ads object, and the
// last test loads it without one. One group moves the pipe to the channel, by a drag or by setting
// its position, and follows the jet and the rising water. The other group sets the water height
// directly, so the valve chains can be tested without playing the pipe step first. Waits often
// come in pairs that stop just short of a delay and then just past it.
constexpr const char* kSnap = "short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)";

class Scene7Test : public ::testing::Test {
protected:
    SceneDir dir;
    std::unique_ptr<Closing> game;

    // Tests with a case table call this again for each row, so it must also replace a game that is
    // already running. The old game goes first, then the statics are reset, and only then is the
    // next scene built, so no counter carries over.
    void SetUp() override {
        game.reset();
        truck_test::reset_statics();
        add_scene(dir, "Scene7");
        game = std::make_unique<Closing>(dir);
        game->load_with_ads("Scene7");
    }
    Closing& g() { return *game; }

    // Puts the pipe `distance` to the right of the channel for one contact phase,
    // with a trigger wide enough to reach it there.
    void drop_pipe_at(const engine::Ref<engine::SceneObject>& pipe, float distance) {
        // Half of the 120 width is 60, so a pipe 50 away still touches the trigger. A refusal
        // there comes from the distance test and not from a missed contact.
        g().obj("bambocollider")->get<engine::BoxCollider>()->size = {120, 4, 1};
        Vec3 at = g().obj("bambocollider")->local_position();
        pipe->set_local_position({at.x + distance, at.y, at.z});
        g().steps(1);
    }
    // The water surface at its step height: the buttons show 2 s later.
    void buttons_up() {
        // Stands in for the whole pipe step: 4.5 is the height at which the water step fires, the
        // single step lets the scene notice it, and the wait covers the delay before the buttons.
        g().obj("WaterProDaytime")->set_local_scale({1, 1, 4.5f});
        g().steps(1);
        g().run_for(2.0);
    }
};

TEST_F(Scene7Test, StartSetsTheMarkerAndShowsThePipesHandASecondLater) {
    // add_scene writes the camera with aspect 1, so 1.5 can only come from the scene's start.
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.5f);
    EXPECT_EQ(g().gm().i, 12);
    EXPECT_FALSE(g().active("btn1"));
    EXPECT_FALSE(g().active("btn2"));
    EXPECT_FALSE(g().shown("hand7"));
    g().run_for(0.95);
    EXPECT_FALSE(g().shown("hand7"));
    g().run_for(0.1);
    EXPECT_TRUE(g().shown("hand7"));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene7Test, ThePipeIsTakenByItsNameAndWithinItsDistanceOnly) {
    struct Case {
        const char* what;
        const char* name;  // the pipe's name at the contact
        float distance;
        bool logged, taken;
    };
    // The limit is strict: 49.99 is taken and 50 is refused, though 50 is still logged because the
    // log comes before the distance test. The third row is well within reach, so only the
    // lower-case first letter refuses it.
    const Case cases[] = {
        {"just inside the limit", "Bambo1", 49.99f, true, true},
        {"exactly at the limit", "Bambo1", 50, true, false},
        {"another name", "bambo1", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g().run_for(1.1);  // hand7 shows
        auto pipe = g().obj("Bambo1");
        pipe->set_name(c.name);
        tween::move_to(pipe, {{"y", 30}, {"speed", 1}});  // a running tween, to see it stopped
        drop_pipe_at(pipe, c.distance);
        // Sampled after the contact and compared one frame later: a tween still climbing towards y
        // 30 would have changed y by then.
        Vec3 after_contact = pipe->local_position();
        g().steps(1);
        // The lookups below find the pipe by its original name, so the renamed case has to be
        // undone first.
        pipe->set_name("Bambo1");

        EXPECT_EQ(g().logs("i m in bambo collider"), c.logged ? 1u : 0u);
        // Every contact of the pipe stops its tweens, a refused one too.
        if (c.logged && !c.taken) EXPECT_EQ(pipe->local_position(), after_contact);
        EXPECT_EQ(g().shown("hand7"), !c.taken);
        EXPECT_EQ(g().plays(kSnap), c.taken ? 1 : 0);
        g().run_for(1.0);
        EXPECT_EQ(g().has_drag("Bambo1"), !c.taken);
        EXPECT_EQ(g().collider_on("Bambo1"), !c.taken);
        EXPECT_EQ(g().emitting("water jet"), c.taken);
        EXPECT_EQ(g().errors(), 0u) << g().error_text();
    }
}

TEST_F(Scene7Test, AcceptedPipeGlidesToItsSlotAndTheJetLengthensInSixSteps) {
    g().drag("Bambo1", "bambocollider");
    ASSERT_EQ(g().logs("i m in bambo collider"), 1u);
    g().run_for(1.0);
    EXPECT_EQ(g().obj("Bambo1")->local_position(), (Vec3{-3.07f, -1.28f, 0}));
    EXPECT_TRUE(g().playing("water (1)"));
    EXPECT_TRUE(g().playing("draging (1)"));
    auto jet = g().obj("water jet")->get<engine::ParticleSystem>();
    EXPECT_EQ(jet->start_lifetime, 0.1f);
    // The lifetime grows from 0.1 to 0.6 within these 0.65 s, which is five further steps of 0.1
    // after the first value.
    g().run_for(0.65);
    EXPECT_EQ(jet->start_lifetime, 0.6f);
    // The background has reached its first pan, the water keeps rising.
    EXPECT_EQ(g().obj("bg")->local_position(), (Vec3{0.82f, -0.56f, 1}));
    EXPECT_LT(g().obj("WaterProDaytime")->local_scale().z, 4.5f);
    g().run_for(4.2);
    EXPECT_EQ(g().logs("i m in water update"), 1u);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene7Test, AnAcceptedPipeStaysInItsSlotHoweverLongTheFingerHoldsIt) {
    struct Case {
        const char* what;
        int move, hold;   // frames moving onto the channel, frames held there before letting go
        float wander_px;  // how far the finger moves on past the channel before letting go
    };
    // At 60 frames a second, 10 moving and 30 held frames make the 40 of the second row, and 10
    // plus 110 make two seconds.
    const Case cases[] = {
        {"a quick drop", 10, 1, 0},
        {"let go 40 frames after the press", 10, 30, 0},
        {"held for two seconds", 10, 110, 0},
        {"a slow drag", 60, 60, 0},
        {"moved on elsewhere before letting go", 10, 40, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        engine::Vec2 p0 = g().engine.world_to_screen(g().obj("Bambo1")->position());
        engine::Vec2 p1 = g().engine.world_to_screen(g().obj("bambocollider")->position());
        g().engine.pointer_press(p0);
        g().steps(1);
        for (int k = 1; k <= c.move; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(c.move);
            g().engine.pointer_move({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t});
            g().steps(1);
        }
        // The contact must have happened while the finger is still down, or the hold below would
        // not test a pipe that is already accepted.
        ASSERT_EQ(g().logs("i m in bambo collider"), 1u);
        for (int k = 0; k < c.hold; ++k) {
            // The finger moves on in equal parts: 200 px over 40 frames is 5 px a frame, ending at
            // 195 px. A pipe still following the finger would leave its slot.
            if (c.wander_px > 0) g().engine.pointer_move({p1.x + c.wander_px * k / c.hold, p1.y});
            g().steps(1);
        }
        g().engine.pointer_release();
        g().run_for(2.0);
        EXPECT_EQ(g().obj("Bambo1")->local_position(), (Vec3{-3.07f, -1.28f, 0}));
        EXPECT_FALSE(g().has_drag("Bambo1"));
        EXPECT_FALSE(g().collider_on("Bambo1"));
        EXPECT_TRUE(g().emitting("water jet"));
    }
}

TEST_F(Scene7Test, TheWaterStepFiresOnceFromExactlyItsHeight) {
    auto water = g().obj("WaterProDaytime");
    // This is the nearest float below 4.5, so the step is shown to need the full height, with no
    // tolerance.
    water->set_local_scale({1, 1, 4.4999995f});
    g().steps(2);
    EXPECT_EQ(g().logs("i m in water update"), 0u);
    water->set_local_scale({1, 1, 4.5f});
    g().steps(1);
    EXPECT_EQ(g().logs("i m in water update"), 1u);
    // The height stays above the limit from here on, so a step that did not remember having fired
    // would log again in the following frames.
    water->set_local_scale({1, 1, 4.51f});
    g().run_for(1.9);
    EXPECT_FALSE(g().active("btn1"));
    EXPECT_TRUE(g().shown("Wheel1"));
    g().run_for(0.15);
    EXPECT_EQ(g().logs("i m in water update"), 1u);
    EXPECT_EQ(g().logs("i m in wheel"), 1u);
    EXPECT_TRUE(g().active("btn1"));
    EXPECT_TRUE(g().active("btn2"));
    EXPECT_FALSE(g().shown("Wheel1"));
    EXPECT_FALSE(g().shown("Wheel2"));
    g().run_for(1.0);
    EXPECT_EQ(g().obj("bg")->local_position(), (Vec3{1, 9.2f, 1}));
}

TEST_F(Scene7Test, EachButtonRunsItsCrossedChainOnceWhateverTheExtraPresses) {
    buttons_up();
    g().click("btn1");
    g().run_for(0.5);
    g().click("btn1");  // a second press while the chain runs is ignored
    EXPECT_EQ(g().logs("i m in btn"), 1u);
    EXPECT_FALSE(g().shown("hand71"));
    EXPECT_TRUE(g().shown("hand72"));
    g().run_for(3.6);

    // btn1 turns its own wheel, but the fan, gates and water of the other side.
    EXPECT_EQ(g().logs("i m in stop2"), 1u);
    EXPECT_EQ(g().gm().countwheel, 1);
    EXPECT_EQ(g().obj("btnwheel1")->local_euler().z, -150.0f);
    EXPECT_EQ(g().obj("btnwheel2")->local_euler().z, 0.0f);
    EXPECT_EQ(g().obj("door3")->local_euler().y, 90.18f);
    EXPECT_EQ(g().obj("door4")->local_euler().y, 90.18f);
    EXPECT_EQ(g().obj("door1")->local_euler().y, 0.0f);
    EXPECT_TRUE(g().emitting("door water (3)"));
    EXPECT_TRUE(g().emitting("door water (4)"));
    EXPECT_FALSE(g().emitting("door water (1)"));
    EXPECT_TRUE(g().shown("Wheel2"));
    EXPECT_FALSE(g().shown("Wheel1"));
    EXPECT_FALSE(g().active("btn1"));
    float fan2 = g().obj("Fan2")->local_euler().z;
    g().steps(5);
    EXPECT_EQ(g().obj("Fan2")->local_euler().z, fan2);  // stopped

    // A press after the chain, by name, starts nothing either.
    g().obj("bambocollider")->send_message("btn_click");
    // Longer than the first chain was given, so a chain wrongly started again would have shown up
    // in the counter.
    g().run_for(4.5);
    EXPECT_EQ(g().logs("i m in btn"), 1u);
    EXPECT_EQ(g().gm().countwheel, 1);
    EXPECT_EQ(g().logs("i m in water update2"), 0u);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene7Test, BothChainsSideBySideEndTheSceneOnceFourSecondsLater) {
    buttons_up();
    // The chains overlap, and the third click falls while btn2's chain is running, so it must not
    // add a second stop or count.
    g().click("btn2");
    g().click("btn1");
    g().click("btn2");
    g().run_for(4.0);
    EXPECT_EQ(g().logs("i m in stopfan"), 1u);
    EXPECT_EQ(g().logs("i m in stop2"), 1u);
    EXPECT_EQ(g().logs("i m in water update2"), 1u);
    // A single finished chain leaves 1 here; with both finished and the end step logged the
    // counter stands at 3.
    EXPECT_EQ(g().gm().countwheel, 3);
    EXPECT_FALSE(g().active("btn2"));
    g().run_for(3.9);
    EXPECT_EQ(g().engine.scene_name(), "Scene7");
    g().run_for(0.15);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 6);
    EXPECT_EQ(g().logs("i m in water update2"), 1u);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST(Scene7NoAds, WithoutTheAdsFacadeTheStartEndsAtTheBannerAfterTheAspect) {
    // This test does not use the fixture, so it resets the statics itself; otherwise an i of 12
    // from an earlier test could remain.
    truck_test::reset_statics();
    SceneDir dir;
    add_scene(dir, "Scene7");
    Closing g(dir);
    g.load("Scene7");
    EXPECT_EQ(g.errors(), 1u);
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
    EXPECT_EQ(g.gm().i, 0);
    // With ads the hand shows after one second, so half a second more proves that the start never
    // got as far as scheduling it.
    g.run_for(1.5);
    EXPECT_FALSE(g.shown("hand7"));
}

}  // namespace
