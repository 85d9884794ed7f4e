// The road stage's left button: return trips only from a stop in the dig pose, the rules'
// slabs, the last stop's button switch, loader2's opening return and the hand-over step.
#include <gtest/gtest.h>

#include <string>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

// "loader1" at a stop with the bucket lowered.
void at_stop(Road& r, float stop) {
    r.set_x("loader1", stop);
    r.press("frontdown");
    r.g.run_for(1.0);
}

TEST(RoadLeft, AReturnTripStartsOnlyOnceTheDigPoseHasEnded) {
    Road r;
    r.set_x("loader1", -3.57f);
    r.press("frontdown");
    r.g.run_for(0.5);
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in loader1"), 0u);
    r.g.run_for(0.5);
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in loader1"), 1u);
    EXPECT_FALSE(r.active("btndown"));
    EXPECT_TRUE(r.active("btnright"));
    EXPECT_TRUE(r.collider_on("front"));
    r.g.run_for(2.0);
    EXPECT_TRUE(r.shown("hand4"));  // wait_fun, 2 s after
    r.g.run_for(0.2);
    EXPECT_EQ(r.local("loader1").x, -14.12f);
    EXPECT_EQ(r.local("loader1").y, -1.13f);
    EXPECT_EQ(r.local("front"), (engine::Vec3{4.2f, -0.83f, 0}));  // carry pose
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

TEST(RoadLeft, EachStopNeedsItsRulesSlab) {
    struct Row {
        float stop;
        const char* slab;  // the rule's slab, or none
        const char* text;
    };
    const Row rows[] = {
        {-11.16f, "road5", "i m in loader14"}, {-10.16f, "road5", "i m in loader14"},
        {-9.07f, "road3", "i m in loader14"},  {-8.09f, "road3", "i m in loader14"},
        {-7.24f, "road3", "i m in loader14"},  {-6.01f, "road", "i m in loader12"},
        {-4.98f, nullptr, "i m in loader111"}, {-3.57f, nullptr, "i m in loader1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stop);
        Road r;
        at_stop(r, row.stop);
        if (row.slab) {
            r.press("moveleft");
            EXPECT_EQ(r.logs(row.text), 0u);
            r.load({row.slab});
        }
        r.press("moveleft");
        EXPECT_EQ(r.logs(row.text), 1u);
    }
    // At -7.24 the stop's own rule applies while "road3" is not yet loaded.
    Road r;
    at_stop(r, -7.24f);
    r.load({"road2"});
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in loader13"), 1u);
}

TEST(RoadLeft, TheReturnFromTheLastStopHandsOverToTheRoundEndOnlyWithThePairIn) {
    Road r;
    r.load_round(1);
    at_stop(r, -11.16f);
    r.press("movedown");  // away from home the round does not end
    EXPECT_EQ(r.logs("i m in move down 1"), 0u);

    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in loader14"), 1u);
    EXPECT_FALSE(r.active("btnright"));  // the carry pose showed it, the last stop hides it again
    EXPECT_TRUE(r.active("btndown"));
    r.g.run_for(0.5);
    EXPECT_TRUE(r.shown("hand4"));
    r.g.run_for(0.2);
    r.press("movedown");  // home: the round ends, once
    r.press("movedown");
    EXPECT_EQ(r.logs("i m in move down 1"), 1u);

    // Without the pair the return is an ordinary one: the right button sends the loader back.
    Road early;
    early.load({"road (1)", "road", "road2", "road3", "road4", "road5", "road6"});
    at_stop(early, -11.16f);
    early.press("moveleft");
    EXPECT_EQ(early.logs("i m in loader14"), 1u);
    EXPECT_TRUE(early.active("btnright"));
    EXPECT_FALSE(early.active("btndown"));
    early.g.run_for(0.7);
    early.press("moveright");
    EXPECT_EQ(early.logs("i m in road6"), 1u);
}

TEST(RoadLeft, LoaderTwoBacksOffOnceTheBambooIsPlaced) {
    Road r;
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in bambo1"), 0u);

    r.obj("Bambo1")->set_parent(r.obj("collider1"));
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in bambo1"), 1u);
    EXPECT_TRUE(r.shown("hand4"));
    EXPECT_TRUE(r.collider_on("road (1)"));
    r.g.run_for(2.0);
    EXPECT_EQ(r.local("loader2"), (engine::Vec3{-14.27f, -1.3415f, 0}));
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in bambo1"), 1u);
}

TEST(RoadLeft, TheHandOverStepRunsOnceAtFourteenAndAlongsideAReturnTrip) {
    Road r;
    r.gm().count = 13;
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in left2d"), 0u);

    r.gm().count = 14;
    at_stop(r, -4.98f);
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in left2d"), 1u);
    EXPECT_EQ(r.logs("True"), 1u);
    EXPECT_EQ(r.logs("i m in 3rd left"), 1u);
    EXPECT_EQ(r.logs("i m in loader111"), 1u);  // the same press carries loader1 home
    r.g.run_for(2.2);
    EXPECT_EQ(r.local("loader2").x, -14.12f);
    EXPECT_EQ(r.local("loader1").x, -14.12f);

    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in left2d"), 1u);
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

TEST(RoadLeft, TheVariantShowsTheHandOneSecondAfterTheHandOver) {
    Road r(add_variant);
    r.gm().count = 14;
    r.press("moveleft", "variant");
    EXPECT_EQ(r.logs("i m in left2d"), 1u);
    r.g.run_for(1.0);
    EXPECT_TRUE(r.shown("hand4"));
}

}  // namespace
