// The road stage played with a child's wrong moves, through the buttons and drags a finger
// makes: a slab of another round or further on, the bamboo on the bucket, a round-end press
// at the last stop, a return from the last stop before its pair. Each is refused or does
// nothing, and the rounds still end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

struct Player : Road {
    // The bamboo piece, then loader2's opening return.
    void opening() {
        g.drag("Bambo1", "collider1");
        click("btnleft");
        g.run_for(2.1);
    }
    // Right to the next stop, the bucket down; `wrong` runs there before the slab goes in.
    void to_stop() {
        click("btnright");
        g.run_for(2.2);
        click("btndown");
        g.run_for(1.1);
    }
    void home() {
        click("btnleft");
        g.run_for(2.2);
    }
    // A drag onto the bucket that must be refused: the slab keeps its Drag and goes back.
    void refused(const std::string& slab) {
        engine::Vec3 at = obj(slab)->position();
        g.drag(slab, "front");
        EXPECT_FALSE(in_bucket(slab)) << slab;
        EXPECT_TRUE(g.has_drag(slab)) << slab;
        EXPECT_EQ(obj(slab)->position(), at) << slab;
    }
    // Round 1 from its start to the round end; `at_stop(k)` runs at stop k before its slab.
    void round1(const std::function<void(int)>& at_stop = {}) {
        const char* slabs[] = {"road (1)", "road", "road2", "road3", "road4", "road5", "road6", "road7"};
        for (int k = 0; k < 8; ++k) {
            to_stop();
            if (at_stop) at_stop(k);
            g.drag(slabs[k], "front");
            EXPECT_TRUE(in_bucket(slabs[k])) << slabs[k];
            home();
        }
        click("btndown");
    }
};

TEST(RoadWrongMoves, ASlabOfAnotherRoundOrFurtherOnIsRefusedAtAStop) {
    struct Case {
        int stop;
        const char* wrong;
    };
    const Case cases[] = {
        {0, "road31"},  // the nearest slab above the first stop
        {0, "road21"},
        {3, "road4"},  // road3 skipped
        {5, "road6"},
        {6, "road7"},  // the pair before road6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrong);
        Player p;
        p.opening();
        p.round1([&](int k) {
            if (k == c.stop) p.refused(c.wrong);
        });
        EXPECT_EQ(p.logs("i m in move down 1"), 1u);
        p.g.run_for(1.6);
        p.click("btnright");
        EXPECT_EQ(p.logs("i m in 2st round"), 1u);
        EXPECT_EQ(p.errors(), 0u) << p.error_text();
    }
}

TEST(RoadWrongMoves, AtHomeTheBucketTakesNoSlab) {
    Player p;
    p.refused("road6");  // before the bamboo piece, the bucket open
    p.opening();
    p.refused("road (1)");  // freed by the opening return, but not yet at its stop
    p.round1();
    EXPECT_EQ(p.logs("i m in move down 1"), 1u);
    p.g.run_for(1.6);
    p.refused("road21");  // round 2 not started
    p.click("btnright");
    EXPECT_EQ(p.logs("i m in 2st round"), 1u);
}

TEST(RoadWrongMoves, TheBucketTakesASlabOnlyOnceItIsLowered) {
    Player p;
    p.opening();
    p.click("btnright");
    p.g.run_for(2.2);
    ASSERT_EQ(p.local("loader1").x, -3.57f);
    p.refused("road (1)");  // at the stop, but the bucket still raised
    p.click("btndown");
    p.g.run_for(1.1);
    p.g.drag("road (1)", "front");
    EXPECT_TRUE(p.in_bucket("road (1)"));
}

TEST(RoadWrongMoves, TheBucketLeavesTheBambooToItsZone) {
    Player p;
    engine::Vec3 bucket = p.local("front");
    engine::Vec3 at = p.obj("Bambo1")->position();
    p.g.drag("Bambo1", "front");
    EXPECT_EQ(p.logs("i m in collision 1"), 0u);
    EXPECT_EQ(p.obj("Bambo1")->position(), at);
    EXPECT_TRUE(p.g.has_drag("Bambo1"));
    EXPECT_EQ(p.local("front"), bucket);
    EXPECT_FALSE(p.shown("hand42"));

    p.g.drag("Bambo1", "collider1");
    EXPECT_EQ(p.obj("Bambo1")->parent(), p.obj("collider1"));
    EXPECT_EQ(p.local("collider1"), (engine::Vec3{-9.4f, 4, 0}));
}

TEST(RoadWrongMoves, ARoundEndsOnceAndOnlyAtHome) {
    Player p;
    p.opening();
    const char* slabs[] = {"road (1)", "road", "road2", "road3", "road4", "road5", "road6", "road7"};
    for (const char* slab : slabs) {
        p.to_stop();
        p.g.drag(slab, "front");
        if (std::string(slab) == "road7") {
            p.click("btndown");  // again at the last stop, before the return trip
            p.g.run_for(1.1);
        }
        p.home();
    }
    EXPECT_EQ(p.logs("i m in move down 1"), 0u);
    EXPECT_EQ(p.local("bg").y, 0.0f);
    p.click("btndown");
    p.g.run_for(1.6);
    EXPECT_EQ(p.logs("i m in move down 1"), 1u);
    EXPECT_EQ(p.local("bg").y, 1.85f);
    p.click("btnright");
    EXPECT_EQ(p.logs("i m in 2st round"), 1u);
}

TEST(RoadWrongMoves, AReturnFromTheLastStopBeforeItsPairLeavesTheWayBack) {
    Player p;
    p.opening();
    const char* slabs[] = {"road (1)", "road", "road2", "road3", "road4", "road5", "road6"};
    for (const char* slab : slabs) {
        p.to_stop();
        p.g.drag(slab, "front");
        p.home();
    }
    p.to_stop();  // -11.16, and back without the pair
    p.home();
    EXPECT_TRUE(p.active("btnright"));
    p.click("btndown");
    EXPECT_EQ(p.logs("i m in move down 1"), 0u);
    p.to_stop();
    EXPECT_EQ(p.local("loader1").x, -11.16f);
    p.g.drag("road7", "front");
    p.home();
    p.click("btndown");
    EXPECT_EQ(p.logs("i m in move down 1"), 1u);
}

TEST(RoadWrongMoves, AReturnFromRoundTwosFirstStopBeforeItsSlabLeavesTheRoundToStartAgain) {
    Player p;
    p.opening();
    p.round1();
    p.g.run_for(1.6);
    p.to_stop();  // the round-2 start
    EXPECT_EQ(p.logs("i m in 2st round"), 1u);
    p.home();  // nothing loaded
    p.to_stop();
    EXPECT_EQ(p.logs("i m in 2st round"), 2u);
    EXPECT_EQ(p.local("loader1").x, -3.57f);
    p.g.drag("road21", "front");
    EXPECT_TRUE(p.in_bucket("road21"));
    p.home();
    p.click("btnright");
    EXPECT_EQ(p.logs("i m in 1st round1"), 2u);  // on to -4.98, as from round 1's first stop
    EXPECT_EQ(p.errors(), 0u) << p.error_text();
}

}  // namespace
