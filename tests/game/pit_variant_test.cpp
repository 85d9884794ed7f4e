// The variant pit controller on the real scene "pit2": its dig cycle by depth and its
// end once the fourth layer hangs under "center".
#include <gtest/gtest.h>

#include <memory>

#include "pit_support.hpp"

using namespace pit_test;
using engine::Vec3;

namespace {

class PitVariant : public ::testing::Test {
protected:
    void SetUp() override {
        menus_test::reset_statics();
        dir.real("pit2");
        game = std::make_unique<Pit>(dir);
        g().load("pit2");
        g().run_for(1.5);
        for (const char* piece : {"bambo1", "bambo2", "bambo3", "bambo4", "bambo5", "bambo6", "bambo7", "bambo8"})
            g().drop(piece, "colliderobject");
        g().run_for(3.5);
        ASSERT_EQ(g().local("center").x, -1.82f);
    }
    Pit& g() { return *game; }

    // One cycle: front down, scoop and the drive back, down, forward.
    void cycle() {
        scoop();
        g().click("btndown");
        g().run_for(2.0);
        g().click("btnright");
        g().run_for(4.5);
    }
    void scoop() {
        g().click("btndown");
        g().run_for(1.0);
        g().click("btnleft");
        g().run_for(4.5);
    }
    bool button_on(const char* name) {
        auto b = g().obj(name);
        return b->get<engine::Image>()->enabled() && b->get<engine::Button>()->enabled();
    }
    bool button_off(const char* name) {
        auto b = g().obj(name);
        return !b->get<engine::Image>()->enabled() && !b->get<engine::Button>()->enabled();
    }

    SceneDir dir;
    std::unique_ptr<Pit> game;
};

TEST_F(PitVariant, TheLevelEndsWhenItsFourthLayerHangsUnderTheMachine) {
    cycle();
    cycle();
    cycle();
    EXPECT_EQ(g().local("center"), (Vec3{-1.61f, -10.72f, 0}));
    EXPECT_TRUE(button_on("btndown"));
    scoop();
    EXPECT_TRUE(g().under("mad-12 (1)", "center"));
    EXPECT_EQ(g().local("center"), (Vec3{-14.12f, -10.72f, 0}));
    EXPECT_TRUE(button_off("btndown"));
    EXPECT_TRUE(button_off("btnright"));

    // Down and forward find nothing left to do, whoever calls them; a scoop only repeats itself.
    size_t downs = g().logs("i m in move down condition"), forwards = g().logs("i m in move forward");
    auto level = g().obj("colliderobject");
    level->send_message("frontdown");
    level->send_message("movedown");
    level->send_message("moveforward");
    g().run_for(4.5);
    EXPECT_EQ(g().logs("i m in move down condition"), downs);
    EXPECT_EQ(g().logs("i m in move forward"), forwards);
    EXPECT_EQ(g().local("center"), (Vec3{-14.12f, -10.72f, 0}));
    EXPECT_TRUE(g().sprite_on("mad-12 (1)"));

    g().click("btnleft");
    g().run_for(1.0);
    EXPECT_EQ(g().local("center"), (Vec3{-14.12f, -10.72f, 0}));
    EXPECT_TRUE(button_off("btndown"));
    EXPECT_TRUE(button_off("btnright"));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(PitVariant, AScoopAtTheFirstDepthWithTheBucketRaisedDoesNothingAndTheDigGoesOn) {
    cycle();  // "road" out, "center" at (-1.61, -4.21) with the arm raised
    EXPECT_TRUE(button_on("btndown"));
    g().click("btnleft");
    g().run_for(4.5);
    EXPECT_EQ(g().obj("floor-1")->parent(), g().obj("site"));
    EXPECT_TRUE(g().sprite_on("floor-13"));
    EXPECT_EQ(g().local("center"), (Vec3{-1.61f, -4.21f, 0}));
    EXPECT_TRUE(button_on("btndown"));
    EXPECT_TRUE(button_off("btnright"));

    // The way on is the usual one: front down, scoop, down.
    scoop();
    EXPECT_TRUE(g().under("floor-1", "center"));
    g().click("btndown");
    g().run_for(2.0);
    EXPECT_EQ(g().local("center"), (Vec3{-13.9f, -6.3f, 0}));
    EXPECT_EQ(g().logs("i m in move down condition 1"), 1u);
    EXPECT_TRUE(button_on("btnright"));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

}  // namespace
