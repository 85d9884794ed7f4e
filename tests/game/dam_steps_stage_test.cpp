// The dam steps' level script: its start, the gates of its four buttons, the pour's
// timeline and the exit, on the fixture stage (loader3 home, bg at the wood step's height).
#include <gtest/gtest.h>

#include "dam_steps_support.hpp"

using namespace dam_steps_test;

namespace {

// Drives the dam level script from outside: a test sets the counters or positions that a gate
// reads, sends a button's handler to "damMaster", lets simulated time run, and checks logs,
// visibility, colliders and positions. Counters such as woodcount, countvar and count2 are written
// straight into the shared GameManager, so a late step can be tested without playing the earlier
// ones. Stage::open resets the statics before loading, which keeps those counters from leaking
// between stages. Waits are cumulative from the press, so changing one run_for shifts the checks
// after it.
class DamStageTest : public ::testing::Test {
protected:
    void SetUp() override { s = Stage::open(); }
    Stage& g() { return *s; }
    // Prints the collected error text on failure. Tests that provoke errors compare the count
    // themselves instead.
    void expect_no_error() { EXPECT_EQ(g().errors(), 0u) << g().error_text(); }
    // Held by pointer so that loops can swap in a new stage per row. In such an assignment the new
    // stage is loaded before the old one is destroyed.
    std::unique_ptr<Stage> s;
};

TEST_F(DamStageTest, EveryStartLeavesTheMarkerAtNineAndAsksForABanner) {
    // Three instances (master, tray, dam zone) each set 8 and raise it once.
    EXPECT_EQ(g().gm().i, 9);
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.5f);
    expect_no_error();
}

// A plain TEST, because the fixture's SetUp would load the ads scene. The marker starts at 3 to
// prove that a start overwrites it: three raises without the set to 8 would end at 6, not 9. The
// errors come after the marker and the camera aspect are in place.
TEST(DamStageStart, WithoutTheAdsFacadeEachStartEndsAtTheBannerWithTheMarkerSet) {
    truck_test::reset_statics();
    GameManager::Instance().i = 3;
    Stage g;
    g.dir.fixture("dam_steps_stage");
    g.load("dam_steps_stage");
    EXPECT_EQ(g.gm().i, 9);
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
    EXPECT_EQ(g.errors(), 3u);  // one per instance
}

TEST_F(DamStageTest, TheRightButtonStartsTheWoodStepOnceWhileLoader3IsHome) {
    g().press("moveright");
    EXPECT_EQ(g().logs("i m in right scen5 part2"), 1u);
    EXPECT_TRUE(g().active("woodobj"));
    EXPECT_TRUE(g().collider_on("woodcollider"));
    EXPECT_TRUE(g().shown("hand53"));
    EXPECT_FALSE(g().shown("hand5"));
    EXPECT_FALSE(g().active("rightbtn"));
    EXPECT_TRUE(g().active("topbtn"));
    EXPECT_TRUE(g().playing("truck moving (2)"));
    // The trip from -14.12 to -12 takes about 0.71 s, so one second covers the arrival and the
    // sound's stop.
    g().run_for(1.0);  // 2.12 at speed 3
    EXPECT_EQ(g().local("loader3").x, -12.0f);
    EXPECT_FALSE(g().playing("truck moving (2)"));  // tyrestop3

    // Back home, the flag keeps the step from starting again.
    g().obj("loader3")->set_local_position({-14.12f, -3, 0});
    // With loader3 put back at its start, position no longer blocks the step, so the unchanged log
    // count is down to the flag. The button sound still plays on the refused press.
    g().press("moveright");
    EXPECT_EQ(g().logs("i m in right scen5 part2"), 1u);
    EXPECT_EQ(g().plays("button (2)"), 2);
    expect_no_error();
}

// Both ends of the band, 4.6 and 4.8, are refused, while 4.61 and 4.7 pass. Loader3 is placed at
// -12 so that a return shows as a move to -14.12 and a refusal as no move.
TEST_F(DamStageTest, TheWoodReturnNeedsTwentySheetsAndBgStrictlyInsideItsBand) {
    struct Row {
        float bg_y;
        bool returns;
    };
    for (Row row : {Row{4.6f, false}, Row{4.8f, false}, Row{4.7f, true}, Row{4.61f, true}}) {
        SCOPED_TRACE(row.bg_y);
        s = Stage::open();
        g().gm().woodcount = 20;
        g().obj("bg")->set_local_position({-3.2f, row.bg_y, 0});
        g().obj("loader3")->set_local_position({-12, -3, 0});
        g().press("moveleft");
        // Logged whether or not the return happens. The trailing number matches count2: 0 here, 6
        // in the test with six dam pieces.
        EXPECT_EQ(g().logs("i m in left s5 0"), 1u);
        EXPECT_EQ(g().logs("i m in left s52"), row.returns ? 1u : 0u);
        EXPECT_EQ(g().shown("palcha"), row.returns);
        EXPECT_EQ(g().collider_on("Rat"), row.returns);
        EXPECT_EQ(g().shown("sement4"), row.returns);
        g().run_for(1.0);
        EXPECT_EQ(g().local("loader3").x, row.returns ? -14.12f : -12.0f);
        expect_no_error();
    }
    // Nineteen sheets: no return.
    s = Stage::open();
    g().gm().woodcount = 19;
    g().press("moveleft");
    EXPECT_EQ(g().logs("i m in left s52"), 0u);
}

TEST_F(DamStageTest, TheTopButtonEndsTheWoodStepOnlyOnceLoader3IsBack) {
    g().press("moveright");
    g().run_for(1.0);
    g().gm().woodcount = 20;
    // One frame lets the update see the twenty sheets before the hint is checked.
    g().steps(1);
    EXPECT_TRUE(g().shown("hand52"));  // the frame update's wood hint

    g().press("movetop");  // loader3 still away
    EXPECT_EQ(g().logs("woodcollider count 20"), 1u);
    EXPECT_EQ(g().logs("i m in woodcounter"), 0u);
    EXPECT_EQ(g().gm().woodcount, 20);

    // The return trip brings loader3 home, which is what the second top press needs. Ending the
    // step then raises woodcount from 20 to 21.
    g().press("moveleft");
    g().run_for(1.0);
    g().press("movetop");
    EXPECT_EQ(g().logs("i m in woodcounter"), 1u);
    EXPECT_EQ(g().logs("i m in moving bd"), 0u);  // "box2" hangs under "doorobject"
    EXPECT_EQ(g().gm().woodcount, 21);
    EXPECT_FALSE(g().collider_on("woodcollider"));
    for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) {
        EXPECT_TRUE(g().shown(name)) << name;
        EXPECT_TRUE(g().collider_on(name)) << name;
    }
    EXPECT_TRUE(g().active("rightbtn"));
    EXPECT_FALSE(g().active("topbtn"));

    g().run_for(3.0);  // move_loader4
    EXPECT_TRUE(g().playing("truck moving (2)"));
    g().run_for(1.0);  // move_left
    EXPECT_TRUE(g().shown("hand54"));
    EXPECT_TRUE(g().shown("hand55"));
    EXPECT_TRUE(g().shown("hand56"));
    g().run_for(5.0);
    EXPECT_EQ(g().local("bg"), (engine::Vec3{4.77f, 0, 0}));
    EXPECT_EQ(g().local("loader4"), (engine::Vec3{-4.8f, -1.4f, 0}));
    EXPECT_FALSE(g().playing("truck moving (2)"));  // tyrestop4
    expect_no_error();
}

TEST_F(DamStageTest, ThePourNeedsMoreThanTwoDrops) {
    for (int countvar : {2, 3}) {
        SCOPED_TRACE(countvar);
        s = Stage::open();
        g().gm().countvar = countvar;
        g().press("moveright");
        EXPECT_EQ(g().logs("i m right 5"), countvar > 2 ? 1u : 0u);
        EXPECT_EQ(g().obj("pour1")->get<engine::ParticleSystem>()->is_playing(), countvar > 2);
    }
}

// Times from the press: "pour2" plays by 2 s, growth is requested by 3 s, the stop is logged by 10
// s and both pours have ended by 12 s. Growth takes 0.45 / 0.05 = 9 s, so it finishes near 12 s,
// and the last check at 16 s leaves a margin.
TEST_F(DamStageTest, ThePourGrowsTheFrontWallAndParksLoader4ForTheDownButton) {
    g().gm().countvar = 3;
    g().obj("loader4")->set_local_position({-4.8f, -1.4f, 0});
    g().press("moveright");
    g().run_for(2.0);
    EXPECT_TRUE(g().obj("pour2")->get<engine::ParticleSystem>()->is_playing());
    g().run_for(1.0);
    EXPECT_EQ(g().logs("i m in scale function ienumirator"), 1u);
    EXPECT_EQ(g().logs("go for scalfun"), 1u);
    g().run_for(4.0);
    EXPECT_EQ(g().logs("i m in scale 5 and main"), 1u);
    g().run_for(3.0);
    EXPECT_EQ(g().logs("i m in loader4 stop "), 1u);
    EXPECT_FALSE(g().active("rightbtn"));
    EXPECT_TRUE(g().active("downbtn"));
    g().run_for(2.0);
    EXPECT_FALSE(g().obj("pour1")->get<engine::ParticleSystem>()->is_playing());
    EXPECT_FALSE(g().obj("pour2")->get<engine::ParticleSystem>()->is_playing());

    // T8 cut the second trip short: loader4 parks at 6.8 and its sounds stop.
    g().run_for(4.0);
    EXPECT_EQ(g().local("loader4"), (engine::Vec3{6.8f, -1.4f, 0}));
    EXPECT_FALSE(g().playing("machinery running (2)"));
    EXPECT_FALSE(g().playing("truck moving (2)"));
    // 0.45 to grow at 0.05 a second: every part stands at 0.55, "6" too.
    for (const char* part : {"6", "front-wal_01", "front-wal_02", "front-wal_03", "5"})
        EXPECT_EQ(g().obj(part)->local_scale().y, 0.55f) << part;
    expect_no_error();
}

TEST_F(DamStageTest, TheFrontWallGrowsAtThreeTimesTheFrameTimeAtTheRequest) {
    // "6" starts at 0.1: 0.45 to grow, in 4.5 s at 30 frames a second, in 9 s at 60.
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        s = Stage::open();
        // Set before the press because the growth rate is fixed when growth is requested: 3 * 1/30
        // gives 0.1 a second, 3 * 1/60 gives 0.05.
        g().engine.set_delta_time(dt);
        g().gm().countvar = 3;
        g().press("moveright");
        g().run_for(3.0);  // wait_loader4: S1, then S2
        ASSERT_EQ(g().logs("go for scalfun"), 1u);
        g().run_for(4.6);
        float y = g().obj("6")->local_scale().y;
        // After 4.6 s the faster rate has already reached 0.55. The slower one is at about 0.1 +
        // 0.23 = 0.33, and the 0.01 tolerance allows 0.2 s of growth either way.
        if (dt > 1.0f / 60.0f)
            EXPECT_EQ(y, 0.55f);
        else
            EXPECT_NEAR(y, 0.1f + 0.05f * 4.6f, 0.01f);
    }
}

TEST_F(DamStageTest, TheDownButtonActsOnlyWhileLoader4IsParkedStrictlyInsideItsBand) {
    struct Row {
        float x;
        bool sets_up;
    };
    // The 6.8 row must stay last, since the checks after the loop continue on the stage it leaves
    // behind.
    for (Row row : {Row{6.7f, false}, Row{6.9f, false}, Row{6.8f, true}}) {
        SCOPED_TRACE(row.x);
        s = Stage::open();
        g().obj("loader4")->set_local_position({row.x, -1.4f, 0});
        g().press("moveddown");
        EXPECT_EQ(g().logs("i m move down"), 1u);
        EXPECT_EQ(g().logs("i m move down 2"), row.sets_up ? 1u : 0u);
        EXPECT_EQ(g().active("damobj"), row.sets_up);
        EXPECT_EQ(g().shown("door3"), row.sets_up);
    }
    // Parked at 6.8: a second of hand, then the dam zone and the pieces open and the top button shows.
    g().run_for(1.0);
    EXPECT_TRUE(g().shown("hand58"));
    EXPECT_FALSE(g().collider_on("damcollider"));
    g().run_for(2.0);
    EXPECT_TRUE(g().collider_on("damcollider"));
    for (const char* piece : {"door1", "door2", "door3", "door4", "box1", "box2"})
        EXPECT_TRUE(g().collider_on(piece)) << piece;
    EXPECT_TRUE(g().active("topbtn"));
    // From -14.12 to -10.87 at speed 3 takes about 1.08 s.
    g().run_for(1.2);  // 3.25 at speed 3
    EXPECT_EQ(g().local("loader3").x, -10.87f);
    g().press("moveddown");  // every further press repeats the set-up
    EXPECT_EQ(g().logs("i m move down 2"), 2u);
    expect_no_error();
}

TEST_F(DamStageTest, SixDamPiecesKeepTheDamHintAndTheLeftButtonLeavesForScene7) {
    g().gm().count2 = 6;
    // Shown by hand so that its hiding can be observed.
    g().set_shown("hand58", true);
    g().run_for(1.1);
    EXPECT_FALSE(g().shown("hand58"));
    EXPECT_TRUE(g().shown("hand52"));

    g().press("moveleft");
    EXPECT_EQ(g().logs("i m in left s5 6"), 1u);
    EXPECT_EQ(g().logs("i m in left count2"), 1u);
    EXPECT_FALSE(g().active("Panel4"));
    EXPECT_FALSE(g().active("Panel5"));
    // The two waits bracket a delay of one second: no request at 0.95 s, the request made by 1.05
    // s. The scene itself changes a frame later.
    g().run_for(0.95);
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
    g().run_for(0.1);
    EXPECT_EQ(g().logs("i m in next scene5"), 1u);
    EXPECT_EQ(LoadingScene::SceneNumber, 5);
    g().steps(1);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
    expect_no_error();
}

// Renaming the holder makes a lookup by name fail, so the message goes to "palcha", another
// instance of the script, instead of through press, which looks up the same name. The wood step
// starts and "rightbtn" is hidden, but "topbtn" stays hidden, unlike in the normal right press.
TEST_F(DamStageTest, AMissingMasterHolderCostsOnlyTheButtonSwitch) {
    g().obj("damMaster")->set_name("elsewhere");
    g().obj("palcha")->send_message("moveright");
    EXPECT_EQ(g().logs("i m in right scen5 part2"), 1u);
    EXPECT_FALSE(g().active("rightbtn"));
    EXPECT_FALSE(g().active("topbtn"));
    EXPECT_EQ(g().errors(), 1u);
}

}  // namespace
