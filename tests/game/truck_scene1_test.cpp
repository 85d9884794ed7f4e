// "scene1": the stop chain, the stage marker, the tag table of the truck, and buttonclick.
#include <gtest/gtest.h>

#include <memory>

#include "truck_support.hpp"
#include "tween/tween.hpp"

using namespace truck_test;

namespace {

const char* const kSnapSound = "short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)";

// The fixture level with the ads object up; its truck starts 2 left of the drive-in stop.
struct Scene1 {
    SceneDir dir;
    Level g{dir};

    explicit Scene1(bool ads = true) {
        reset_statics();
        dir.fixture("truck_ads").fixture("truck_scene1").stub("LoadingScene");
        if (ads)
            g.load_with_ads("truck_scene1");
        else
            g.load("truck_scene1");
    }
    // Drives on with the forward button and waits until the truck rests.
    void forward(double seconds) {
        g.press_forward();
        g.run_for(seconds);
    }
};

class Scene1Test : public ::testing::Test {
protected:
    void SetUp() override { level = std::make_unique<Scene1>(); }
    Level& g() { return level->g; }
    std::unique_ptr<Scene1> level;
};

TEST_F(Scene1Test, TheStartDrivesInAndTheMarkerStepsAtTheStartStop) {
    EXPECT_EQ(g().gm().i, 2);  // two instances woke up
    EXPECT_EQ(g().logs("count i1 2"), 2u);
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.5f);
    EXPECT_TRUE(g().playing("truck sound"));
    g().run_for(0.7);
    EXPECT_EQ(g().truck_at().x, -5.92f);
    EXPECT_EQ(g().logs("i m in truck stop1"), 2u);
    EXPECT_FALSE(g().playing("truck sound"));
    EXPECT_TRUE(g().shown("hand-1"));
    EXPECT_EQ(g().obj("Panel")->local_position().y, -243.0f);
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene1Test, AtEachStopThePlayerLoadsItsGroupAndTheFinalStopLeaves) {
    g().run_for(0.5);
    level->forward(6);
    EXPECT_EQ(g().truck_at().x, 9.44f);
    EXPECT_EQ(g().logs("i m in"), 1u);
    EXPECT_EQ(g().plays("2 tools collecting (1)"), 1);
    EXPECT_TRUE(g().shown("hand-1 (3)"));
    EXPECT_FALSE(g().shown("hand-1"));

    for (const char* item : {"1", "2", "3"}) g().touch(item);
    for (const char* item : {"1", "2", "3"}) {
        EXPECT_TRUE(g().on_board(item)) << item;
        EXPECT_EQ(g().obj(item)->position(), g().truck_at()) << item;  // items pile up on the truck's origin
    }
    EXPECT_EQ(g().gm().counttool, 4);
    EXPECT_EQ(g().logs("count tool3 4"), 1u);
    EXPECT_TRUE(g().shown("hand-1"));
    EXPECT_FALSE(g().shown("hand-1 (3)"));

    level->forward(3.5);
    EXPECT_EQ(g().truck_at().x, 17.87f);
    EXPECT_EQ(g().logs("i m in 2"), 1u);
    EXPECT_TRUE(g().shown("hand-1 (2)"));
    for (const char* item : {"4", "5"}) g().touch(item);
    EXPECT_EQ(g().gm().counttool2, 3);
    EXPECT_FALSE(g().shown("hand-1 (2)"));

    level->forward(4);
    EXPECT_EQ(LoadingScene::SceneNumber, 2);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

struct ReissueRow {
    const char* stop;
    float x;
    std::vector<const char*> on_board, pulsed;
    const char* rule_log;
    const char* arrival_log;
};

TEST(Scene1Stops, APressAtAStopBeforeItsGroupIsCompleteReissuesTheDrive) {
    const ReissueRow rows[] = {{"first", 9.44f, {"1"}, {"1", "2", "3"}, "i m in forward1", "i m in"},
                               {"second", 17.87f, {"1", "2", "3", "4"}, {"4", "5"}, "i m in forward3", "i m in 2"}};
    for (const ReissueRow& row : rows) {
        SCOPED_TRACE(row.stop);
        Scene1 s;
        Level& g = s.g;
        g.run_for(0.5);
        g.put_truck(row.x, -1.5f);
        for (const char* item : row.on_board) g.touch(item);
        int collected = g.plays("2 tools collecting (1)");

        g.press_forward();
        g.steps(3);
        EXPECT_EQ(g.logs(row.rule_log), 1u);
        EXPECT_EQ(g.truck_at().x, row.x);
        EXPECT_EQ(g.logs(row.arrival_log), 1u);  // the zero-length drive still ends through tyrestop
        EXPECT_EQ(g.plays("2 tools collecting (1)"), collected + 1);
        EXPECT_FALSE(g.shown("hand-1"));
        engine::Vec3 wheel = g.obj("w1")->local_euler();
        g.run_for(0.5);
        EXPECT_EQ(g.obj("w1")->local_euler(), wheel);  // tyrestop stopped the spins asked for after the drive
        for (const char* item : row.pulsed) EXPECT_NE(g.obj(item)->local_scale(), (engine::Vec3{1, 1, 1})) << item;
    }
}

TEST(Scene1Stops, AForwardPressWhileTheTruckDrivesInIsHeardButDrivesNothing) {
    Scene1 s;
    Level& g = s.g;
    g.steps(5);  // the drive-in is under way
    g.press_forward();
    g.steps(1);
    EXPECT_EQ(g.plays("button (1)"), 1);
    EXPECT_EQ(g.logs("i m in forward1"), 0u);
    g.run_for(1);
    EXPECT_EQ(g.truck_at().x, -5.92f);
    EXPECT_EQ(g.logs("i m in truck stop1"), 2u);
    EXPECT_TRUE(g.shown("hand-1"));

    // The stop chain goes on from the start stop as if the press had not come.
    s.forward(6);
    EXPECT_EQ(g.logs("i m in forward1"), 1u);
    EXPECT_EQ(g.truck_at().x, 9.44f);
    EXPECT_EQ(g.logs("i m in truck stop2"), 2u);
    EXPECT_TRUE(g.shown("hand-1 (3)"));
}

TEST(Scene1Stops, AForwardPressBetweenTwoStopsDoesNotCutTheDriveShort) {
    Scene1 s;
    Level& g = s.g;
    g.run_for(0.5);
    s.forward(2);  // on the way to the first stop
    ASSERT_LT(g.truck_at().x, 9.44f);
    for (const char* item : {"1", "2", "3"}) g.touch(item);
    ASSERT_TRUE(g.on_board("3"));
    g.press_forward();  // the group is on board: before the mend this drove straight on to the second stop
    g.run_for(6);
    EXPECT_EQ(g.logs("i m in forward3"), 0u);
    EXPECT_EQ(g.truck_at().x, 9.44f);
    EXPECT_EQ(g.logs("i m in truck stop2"), 2u);
    // The group is on board: the hand shows forward, not the empty shelf.
    EXPECT_TRUE(g.shown("hand-1"));
    EXPECT_FALSE(g.shown("hand-1 (3)"));

    s.forward(1);  // on the way to the second stop
    ASSERT_LT(g.truck_at().x, 17.87f);
    for (const char* item : {"4", "5"}) g.touch(item);
    g.press_forward();
    g.run_for(4);
    EXPECT_EQ(g.truck_at().x, 17.87f);
    EXPECT_EQ(g.logs("i m in truck stop3"), 2u);
    EXPECT_TRUE(g.shown("hand-1"));
    EXPECT_FALSE(g.shown("hand-1 (2)"));
    s.forward(6);
    EXPECT_EQ(g.engine.scene_name(), "LoadingScene");
}

TEST(Scene1Stops, WithoutTheTruckAPressEndsAtTheStopChainBeforeAnyRuleActs) {
    Scene1 s;
    Level& g = s.g;
    g.run_for(0.5);
    ASSERT_TRUE(g.shown("hand-1"));
    g.engine.destroy(g.truck());  // "4" and "5" stay at the root: no truck is not their parent
    size_t errors = g.errors();
    g.obj("level")->send_message("moveforward");
    EXPECT_EQ(g.plays("button (1)"), 1);
    EXPECT_FALSE(g.shown("hand-1"));
    for (const char* text : {"i m in forward1", "i m in forward2", "i m in forward3"}) EXPECT_EQ(g.logs(text), 0u) << text;
    EXPECT_EQ(g.errors(), errors + 1);
}

TEST_F(Scene1Test, AnyContactPlaysTheParticlesButOnlyAKnownTagNearTheTruckIsTaken) {
    g().run_for(0.5);
    g().touch("probe");
    EXPECT_EQ(g().particles(), 1);
    EXPECT_EQ(g().plays(kSnapSound), 0);

    // "decoy2" is tagged "two": the row's item "2" is measured, and it lies exactly 100 away.
    g().obj("2")->set_position(g().truck_at() + engine::Vec3{0, 100, 0});
    g().touch("decoy2");
    EXPECT_EQ(g().particles(), 2);
    EXPECT_TRUE(g().has_drag("decoy2"));
    EXPECT_TRUE(g().collider_on("2"));
    EXPECT_EQ(g().gm().counttool, 0);
}

TEST_F(Scene1Test, AnItemTaggedOneWhoseNameIsNotOneMovesTheObjectNamedOne) {
    g().run_for(0.5);
    tween::scale_to(g().obj("1"), {{"x", 2}, {"looptype", tween::LoopType::pingPong}});
    g().touch("decoy");

    EXPECT_EQ(g().obj("1")->position(), g().truck_at());
    EXPECT_FALSE(g().collider_on("1"));
    EXPECT_EQ(g().obj("1")->parent(), engine::Ref<engine::SceneObject>());
    engine::Vec3 scale = g().obj("1")->local_scale();
    g().steps(5);
    EXPECT_EQ(g().obj("1")->local_scale(), scale);  // its pulse was stopped

    EXPECT_TRUE(g().on_board("decoy"));
    EXPECT_FALSE(g().has_drag("decoy"));
    EXPECT_TRUE(g().collider_on("decoy"));
    EXPECT_EQ(g().gm().counttool, 1);
    EXPECT_TRUE(g().shown("hand-1 (3)"));
}

struct BumpRow {
    int GameManager::*counter;
    int at;
    const char* text;
    const char* hidden;
};

TEST_F(Scene1Test, CounterBumpsComeBeforeTheirHintSwitches) {
    const BumpRow rows[] = {{&GameManager::counttool, 3, "count tool3 4", "hand-1 (3)"},
                            {&GameManager::counttool2, 2, "count tool2 3", "hand-1 (2)"}};
    for (const BumpRow& row : rows) {
        SCOPED_TRACE(row.text);
        g().set_shown("hand-1", false);
        g().set_shown(row.hidden, true);
        g().gm().*row.counter = row.at;
        g().steps(3);
        EXPECT_EQ(g().gm().*row.counter, row.at + 1);
        EXPECT_EQ(g().logs(row.text), 1u);
        EXPECT_TRUE(g().shown("hand-1"));
        EXPECT_FALSE(g().shown(row.hidden));
    }
    // A missing hand leaves the bump done and the switch undone, not retried.
    g().engine.destroy(g().obj("hand-1"));
    size_t errors = g().errors();
    g().gm().counttool = 3;
    g().steps(3);
    EXPECT_EQ(g().gm().counttool, 4);
    EXPECT_EQ(g().errors(), errors + 1);
}

TEST(Scene1Start, WithoutTheAdsFacadeOnlyTheWakeUpsHaveRun) {
    Scene1 s(false);
    Level& g = s.g;
    g.run_for(1.0);
    EXPECT_EQ(g.gm().i, 2);
    EXPECT_EQ(g.errors(), 2u);
    EXPECT_EQ(g.logs("count i1 2"), 0u);
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.0f);
    EXPECT_FALSE(g.playing("truck sound"));
    EXPECT_EQ(g.truck_at().x, -8.0f);
}

// ---- buttonclick ----

struct ButtonClick {
    SceneDir dir;
    Level g{dir};
    ButtonClick() {
        reset_statics();
        dir.fixture("truck_buttonclick");
        g.load("truck_buttonclick");
    }
    void press() { g.obj("level")->send_message("buttonClick"); }
};

TEST(ButtonClick, DrivesToTheFirstStopAndItsCallbackStopsOnlyTheWheels) {
    ButtonClick b;
    Level& g = b.g;
    b.press();
    g.steps(1);
    EXPECT_EQ(g.logs("Hellooo i m calling"), 1u);
    g.run_for(4.2);  // 12.44 at speed 3
    EXPECT_EQ(g.truck_at().x, 9.44f);
    engine::Vec3 wheel = g.obj("w2")->local_euler();
    float camera = g.obj("Main Camera")->position().x;
    g.run_for(0.5);
    EXPECT_EQ(g.obj("w2")->local_euler(), wheel);
    EXPECT_GT(g.obj("Main Camera")->position().x, camera);  // the camera goes on to 17.84
}

struct LatchRow {
    float world_x;
    bool drives, latch_open;
};

TEST(ButtonClick, TheFirstPressAtOrBeyondTheStopClosesTheLatchForGood) {
    // The single-precision 9.44 lies below the double 9.44: that press still drives.
    const LatchRow rows[] = {{9.44f, true, true}, {9.440001f, false, false}, {12, false, false}, {0, true, true}};
    for (const LatchRow& row : rows) {
        SCOPED_TRACE(row.world_x);
        ButtonClick b;
        Level& g = b.g;
        g.put_truck(row.world_x, -1.5f);
        b.press();
        EXPECT_EQ(g.logs("Hellooo i m calling"), row.drives ? 1u : 0u);
        g.steps(1);
        g.put_truck(0, -1.5f);
        b.press();
        EXPECT_EQ(g.logs("Hellooo i m calling"), (row.drives ? 1u : 0u) + (row.latch_open ? 1u : 0u));
    }
}

}  // namespace
