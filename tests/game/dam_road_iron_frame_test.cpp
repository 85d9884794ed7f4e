// The iron-frame zone on "rodcollider": exact names, the strict reach of 50, bar and tiper
// snaps with their counters, the tipers brought in at 33 bars, and refused tipers whose
// pulse stops or goes on by row. A small fixture: a wide trigger and a few pieces.
#include <gtest/gtest.h>

#include <string>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

struct Frame {
    SceneDir dir;
    truck_test::Level g{dir};

    Frame() {
        truck_test::reset_statics();
        dir.fixture("dam_road_iron_frame");
        g.load("dam_road_iron_frame");
    }
    // The piece enters the zone's trigger at (x, 0, 0), one contact phase.
    void touch(const std::string& piece, float x) {
        g.obj(piece)->set_position({x, 0, 0});
        g.steps(1);
    }
    void leave(const std::string& piece) {
        g.obj(piece)->set_position({200, -50, 0});
        g.steps(1);
    }
    bool placed(const std::string& piece) { return g.obj(piece)->parent() == g.obj("rodcollider"); }
    GameManager& gm() { return GameManager::Instance(); }
};

TEST(IronFrame, APieceIsTakenOnlyCloserThanFifty) {
    Frame f;
    f.touch("iron-bar5", 50);
    EXPECT_FALSE(f.placed("iron-bar5"));
    EXPECT_TRUE(f.g.has_drag("iron-bar5"));
    EXPECT_EQ(f.gm().rodcount, 0);
    EXPECT_EQ(f.g.obj("Hitrod")->get<engine::ParticleSystem>()->play_count(), 0);

    f.leave("iron-bar5");
    f.touch("iron-bar5", 49.99f);
    EXPECT_TRUE(f.placed("iron-bar5"));
    EXPECT_FALSE(f.g.has_drag("iron-bar5"));
    EXPECT_FALSE(f.g.collider_on("iron-bar5"));
    EXPECT_EQ(f.gm().rodcount, 1);
    EXPECT_EQ(f.g.obj("Hitrod")->get<engine::ParticleSystem>()->play_count(), 1);
    EXPECT_EQ(f.g.plays(kSnapSound), 1);
    f.g.run_for(11.0);  // 52 units at speed 5
    engine::Vec3 at = f.g.obj("iron-bar5")->local_position();
    EXPECT_EQ(at.x, -2.08f);
    EXPECT_EQ(at.y, -0.46f);
    EXPECT_EQ(f.g.obj("iron-bar5")->euler().z, 89.79201f);
    EXPECT_EQ(f.g.errors(), 0u) << f.g.error_text();
}

TEST(IronFrame, APlacedBarSwitchedOnAgainInsideTheZoneIsNotCountedTwice) {
    Frame f;
    f.touch("iron-bar19", 1);
    ASSERT_EQ(f.gm().rodcount, 1);
    f.g.obj("iron-bar19")->get<engine::BoxCollider>()->set_enabled(true);  // as a repeated opening does
    f.g.steps(1);
    EXPECT_EQ(f.gm().rodcount, 1);
    EXPECT_EQ(f.g.plays(kSnapSound), 1);
}

TEST(IronFrame, NamesMatchExactly) {
    Frame f;
    for (const char* name : {"Iron-bar5", "iron bar5", "iron-bar33", "iron-tiper15"}) {
        SCOPED_TRACE(name);
        f.touch(name, 1);
        EXPECT_FALSE(f.placed(name));
        f.leave(name);
    }
    EXPECT_EQ(f.gm().rodcount, 0);
    EXPECT_EQ(f.gm().count, 0);
    EXPECT_EQ(f.g.plays(kSnapSound), 0);

    // The first bar logs with a blank for the hyphen; the row "iron-tiper" counts a tiper.
    f.touch("iron-bar", 1);
    EXPECT_EQ(f.g.logs("i m in iron bar"), 1u);
    f.touch("iron-tiper", 1);
    EXPECT_EQ(f.g.logs("i m in iron-tiper"), 1u);
    EXPECT_EQ(f.gm().count, 1);
}

TEST(IronFrame, ThirtyThreeBarsBringInTheTipersOnce) {
    Frame f;
    f.gm().rodcount = 32;
    f.g.steps(1);
    EXPECT_EQ(f.g.logs("count down = 0"), 0u);

    f.gm().rodcount = 33;
    f.g.steps(1);
    EXPECT_EQ(f.gm().rodcount, 0);
    EXPECT_EQ(f.g.logs("count down = 0"), 14u);
    EXPECT_FALSE(f.g.shown("hand44"));
    EXPECT_TRUE(f.g.shown("hand45"));
    f.g.run_for(1.2);
    for (int k = 1; k <= 14; ++k) {
        std::string tiper = "iron-tiper" + std::to_string(k);
        EXPECT_EQ(f.g.obj(tiper)->local_position().x, -0.08f) << tiper;
        EXPECT_GT(f.g.obj(tiper)->local_scale().x, 1.0f) << tiper;  // pulsing
    }
    f.g.steps(5);
    EXPECT_EQ(f.g.logs("count down = 0"), 14u);
}

TEST(IronFrame, ATiperIsCountedAndScaledOnceAndRefusedTipersStopPulsingByRow) {
    Frame f;
    f.gm().rodcount = 33;
    f.g.run_for(1.5);  // tipers in and pulsing

    struct Row {
        const char* tiper;
        bool stops_pulsing;
    };
    for (const Row& row : {Row{"iron-tiper2", true}, Row{"iron-tiper4", true}, Row{"iron-tiper7", false}}) {
        SCOPED_TRACE(row.tiper);
        f.touch(row.tiper, 50);  // exactly the reach: refused
        EXPECT_FALSE(f.placed(row.tiper));
        float before = f.g.obj(row.tiper)->local_scale().x;
        f.g.steps(3);
        EXPECT_EQ(f.g.obj(row.tiper)->local_scale().x == before, row.stops_pulsing);
        f.leave(row.tiper);
    }
    EXPECT_EQ(f.gm().count, 0);

    f.touch("iron-tiper7", 3);
    f.leave("iron-tiper7");  // its collider is off: leaving and coming back counts nothing more
    f.touch("iron-tiper7", 3);
    EXPECT_EQ(f.gm().count, 1);
    f.g.run_for(1.0);
    EXPECT_EQ(f.g.obj("iron-tiper7")->local_scale().x, 0.6930563f);
    EXPECT_EQ(f.g.obj("iron-tiper7")->local_scale().y, 0.6796378f);
    EXPECT_EQ(f.g.errors(), 0u) << f.g.error_text();
}

}  // namespace
