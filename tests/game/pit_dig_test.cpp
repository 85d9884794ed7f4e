// The full pit controller on the real scene "pit": the scoop held back while the second
// vehicle waits for its iron bar, the arrival gates of the dig cycle, and missing objects
// that end only the handler that needs them.
#include <gtest/gtest.h>

#include <memory>

#include "pit_support.hpp"

using namespace pit_test;
using engine::Vec3;

namespace {

// The scene "pit" with its bamboo frame built and the machine driven in.
class PitDig : public PitAfterFrame {
protected:
    // Front down, scoop and the drive back, down.
    void dig(float drive_back_seconds, float down_seconds) {
        g().click("btndown");
        g().run_for(1.0);
        g().click("btnleft");
        g().run_for(drive_back_seconds);
        g().click("btndown");
        g().run_for(down_seconds);
    }
    void forward(float seconds) {
        g().click("btnright");
        g().run_for(seconds);
    }
    // To the down step of "floor-1": the second vehicle is at the second level.
    void to_second_vehicle() {
        dig(2.0, 1.6);
        forward(3.3);
        dig(3.3, 1.6);
        ASSERT_EQ(g().local("centertwo"), (Vec3{-7.16f, -8.17f, 0}));
    }
    // From the second vehicle's return to the end state.
    void dig_to_the_end() {
        forward(3.3);
        ASSERT_EQ(g().local("center"), (Vec3{2.35f, -7.84f, 0}));
        dig(3.3, 2.0);
        forward(3.3);
        dig(3.3, 2.2);
    }
    void expect_end_state() {
        EXPECT_FALSE(g().sprite_on("mad-12"));
        EXPECT_EQ(g().local("sky"), (Vec3{1.19f, 18.66f, 0}));
        for (const char* b : {"btndown", "btnleft", "btnright"}) EXPECT_FALSE(g().active(b)) << b;
        EXPECT_FALSE(g().obj("Panel")->get<engine::Image>()->enabled());
        EXPECT_FALSE(g().obj("Panel2")->get<engine::Image>()->enabled());
    }
    // A scoop that must change nothing.
    void expect_scoop_held_back() {
        Vec3 center = g().local("center");
        g().click("btnleft");
        g().run_for(1.0);
        EXPECT_EQ(g().obj("mad-2")->parent(), g().obj("sky"));
        EXPECT_TRUE(g().sprite_on("mad-2 (1)"));
        EXPECT_EQ(g().local("center"), center);
    }

};

TEST_F(PitDig, TheScoopWaitsForTheIronBarAndTheLevelStillReachesItsEnd) {
    to_second_vehicle();
    expect_scoop_held_back();

    forward(2.6);
    EXPECT_EQ(g().logs("i m in 3rd floor"), 1u);
    EXPECT_EQ(g().local("centertwo"), (Vec3{0.47f, -8.17f, 0}));
    expect_scoop_held_back();

    g().drop("iron-bar (13)", "collideobject2");  // only "iron-bar" itself lets the vehicle back
    expect_scoop_held_back();

    g().drop("iron-bar", "collideobject2");
    g().click("btnleft");
    EXPECT_EQ(g().logs("i m in backward postion"), 1u);
    g().run_for(2.6);
    EXPECT_EQ(g().local("centertwo"), (Vec3{-7.16f, -8.17f, 0}));
    dig_to_the_end();
    expect_end_state();
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(PitDig, AForwardBeforeTheSecondVehicleArrivesIsADetourThatStillEnds) {
    dig(2.0, 1.6);
    forward(3.3);
    dig(3.3, 0.0);
    forward(3.3);  // "center" is still at the first depth: row 4 again
    EXPECT_EQ(g().logs("i m in 2nd floor"), 2u);
    EXPECT_EQ(g().local("center"), (Vec3{2.32f, -5.34f, 0}));

    g().click("btndown");
    g().run_for(1.0);
    expect_scoop_held_back();
    g().drop("iron-bar", "collideobject2");
    g().click("btnleft");  // row 2: the vehicle, already back at x -7.16
    g().run_for(0.5);
    g().click("btnleft");  // row 3: "mad-2"
    g().run_for(3.3);
    EXPECT_TRUE(g().under("mad-2", "center"));
    g().click("btndown");
    g().run_for(2.0);
    EXPECT_EQ(g().local("center"), (Vec3{-7.16f, -14.1f, 0}));
    forward(3.3);
    dig(3.3, 2.2);
    expect_end_state();
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(PitDig, ADownStepWaitsForTheDriveBackAndKeepsTheBucketFlag) {
    g().click("btndown");
    g().run_for(1.0);
    g().click("btnleft");
    g().steps(10);
    g().click("btndown");  // the machine is still driving back
    EXPECT_EQ(g().logs("i m in move down condition 2"), 0u);
    g().run_for(2.0);
    EXPECT_EQ(g().local("center"), (Vec3{-7.16f, -1.03f, 0}));

    g().obj("colliderobject")->send_message("movedown");
    EXPECT_EQ(g().logs("i m in move down condition 2"), 1u);
    g().run_for(1.6);
    EXPECT_EQ(g().local("center"), (Vec3{-7.16f, -5.34f, 0}));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(PitDig, AMissingPanelEndsFrontDownAfterThePoseAndTheNextPressesGoOn) {
    g().obj("Panel2")->set_name("panel two");  // it keeps the scoop button
    g().click("btndown");
    EXPECT_EQ(g().errors(), 1u);
    EXPECT_NE(g().error_text().find("frontdown"), std::string::npos) << g().error_text();
    g().run_for(1.0);
    EXPECT_EQ(g().local("front").x, 4.24f);  // the pose went out before the panel's move

    // The flag comes after the panel: the scoop acts on the lowered bucket, the down step does not.
    g().click("btnleft");
    g().run_for(2.0);
    EXPECT_TRUE(g().under("road", "center"));
    g().click("btndown");
    g().run_for(1.0);
    EXPECT_EQ(g().local("center").y, -1.03f);
    EXPECT_EQ(g().errors(), 1u) << g().error_text();
}

TEST_F(PitDig, AMissingMasterHolderLeavesTheOwnButtonHiddenAndTheMastersUnchanged) {
    g().click("btndown");
    g().run_for(1.0);
    g().click("btnleft");
    g().run_for(2.0);
    g().obj("colliderobject")->set_name("frame");
    g().click("btndown");
    EXPECT_EQ(g().errors(), 1u);
    EXPECT_NE(g().error_text().find("colliderobject"), std::string::npos) << g().error_text();
    EXPECT_FALSE(g().active("btndown"));
    EXPECT_FALSE(g().active("btnright"));
    g().run_for(1.6);
    EXPECT_EQ(g().local("center"), (Vec3{-7.16f, -5.34f, 0}));  // the steps before the lookup stand
}

}  // namespace
