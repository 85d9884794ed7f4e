// The full pit controller on the real scene "pit", played out of order as a finger can:
// presses while the machine still moves, several presses in a row. Each early or repeated
// press does nothing, and the level still reaches its end state with the machine in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

#include "pit_support.hpp"

using namespace pit_test;
using engine::Vec3;

namespace {

class PitDeadEnds : public PitAfterFrame {
public:
    void press(const char* button, double seconds) {
        g().click(button);
        g().run_for(seconds);
    }
    // Front down, scoop and the drive back, down.
    void dig(double down_seconds = 2.2) {
        press("btndown", 1.0);
        press("btnleft", 3.3);
        press("btndown", down_seconds);
    }
    void to_first_depth() {
        dig(1.6);
        press("btnright", 3.3);
        ASSERT_EQ(g().local("center"), (Vec3{2.32f, -5.34f, 0}));
    }
    // From the machine at the first depth to the second vehicle waiting out on its level.
    void to_iron_bar() {
        to_first_depth();
        from_first_depth_to_iron_bar();
    }
    void from_first_depth_to_iron_bar() {
        dig(1.6);
        press("btnright", 2.6);
        ASSERT_EQ(g().local("centertwo"), (Vec3{0.47f, -8.17f, 0}));
        g().drop("iron-bar", "collideobject2");
    }
    void to_last_depth() {
        press("btnleft", 2.6);
        press("btnright", 3.3);
        ASSERT_EQ(g().local("center"), (Vec3{2.35f, -7.84f, 0}));
        dig(2.0);
    }
    // From the iron bar in place to 10 frames into the down step of the last level.
    void into_last_descent() {
        to_iron_bar();
        press("btnleft", 2.6);
        press("btnright", 3.3);
        press("btndown", 1.0);
        press("btnleft", 3.3);
        g().click("btndown");
        g().steps(10);
    }
    void to_the_end() {
        ASSERT_EQ(g().local("center"), (Vec3{-7.16f, -14.1f, 0}));
        press("btnright", 3.3);
        dig(2.2);
    }

    void expect_carried_only(std::initializer_list<const char*> carried) {
        for (const char* layer : {"road", "floor-1", "mad-2", "mad-12"}) {
            bool expected = std::find(carried.begin(), carried.end(), std::string_view(layer)) != carried.end();
            EXPECT_EQ(g().under(layer, "center"), expected) << layer;
        }
    }
    // The end state, with the machine on its last level and inside the camera's view.
    void expect_end_in_view() {
        EXPECT_FALSE(g().sprite_on("mad-12"));
        EXPECT_EQ(g().local("sky"), (Vec3{1.19f, 18.66f, 0}));
        for (const char* b : {"btndown", "btnleft", "btnright"}) EXPECT_FALSE(g().active(b)) << b;
        EXPECT_EQ(g().local("center"), (Vec3{-7.16f, -14.1f, 0}));
        auto camera = g().obj("Main Camera");
        float half_height = camera->get<engine::Camera>()->orthographic_size;
        Vec3 c = g().obj("center")->position();
        Vec3 eye = camera->position();
        EXPECT_LT(std::fabs(c.y - eye.y) + 1.2f, half_height - 1) << "machine at world y " << c.y;
        EXPECT_LT(std::fabs(c.x - eye.x) + 1.5f, half_height * 1.5f - 1) << "machine at world x " << c.x;
        EXPECT_EQ(g().errors(), 0u) << g().error_text();
    }

};

struct Case {
    const char* name;
    std::function<void(PitDeadEnds&)> play;  // the out-of-order presses, then the level played to its end
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PitOutOfOrder : public PitDeadEnds, public ::testing::WithParamInterface<Case> {};

// Every Case reaches the end; the checks inside each say what the out-of-order press left.
const Case kCases[] = {
    {"AScoopWhileTheMachineGoesDownLetsItArrive",
     [](PitDeadEnds& t) {
         t.press("btndown", 1.0);
         t.press("btnleft", 2.0);
         t.g().click("btndown");
         t.g().steps(10);
         t.press("btnleft", 2.0);
         EXPECT_EQ(t.g().local("center"), (Vec3{-7.16f, -5.34f, 0}));
         t.expect_carried_only({"road"});
         t.press("btnright", 3.3);
         ASSERT_EQ(t.g().local("center"), (Vec3{2.32f, -5.34f, 0}));
         t.from_first_depth_to_iron_bar();
         t.to_last_depth();
         t.to_the_end();
     }},
    {"AScoopWhileTheMachineGoesDownToTheLastLevelLetsItArrive",
     [](PitDeadEnds& t) {
         t.into_last_descent();
         t.press("btnleft", 3.0);
         t.expect_carried_only({"road", "floor-1", "mad-2"});
         t.to_the_end();
     }},
    {"AForwardWhileTheMachineGoesDownToTheLastLevelLetsItArrive",
     [](PitDeadEnds& t) {
         t.into_last_descent();
         t.press("btnright", 3.0);
         EXPECT_EQ(t.g().logs("i m in Forward condition->1"), 1u);
         t.expect_carried_only({"road", "floor-1", "mad-2"});
         t.to_the_end();
     }},
    {"FourScoopsInARowTakeOneLayer",
     [](PitDeadEnds& t) {
         t.press("btndown", 1.0);
         for (int i = 0; i < 4; ++i) t.press("btnleft", 1.0 / 60);
         t.g().run_for(2.5);
         t.expect_carried_only({"road"});
         t.press("btndown", 1.6);
         EXPECT_EQ(t.g().local("center"), (Vec3{-7.16f, -5.34f, 0}));
         EXPECT_TRUE(t.g().sprite_on("floor-1"));
         t.press("btnright", 3.3);
         t.from_first_depth_to_iron_bar();
         t.to_last_depth();
         t.to_the_end();
     }},
    {"TwoScoopsRightAfterTheIronBarSendOnlyTheSecondVehicleBack",
     [](PitDeadEnds& t) {
         t.to_iron_bar();
         t.press("btnleft", 1.0 / 60);
         t.press("btnleft", 2.6);
         EXPECT_EQ(t.g().logs("i m in backward postion"), 1u);
         t.expect_carried_only({"road", "floor-1"});
         EXPECT_TRUE(t.g().sprite_on("mad-2 (1)"));
         t.to_last_depth();
         t.to_the_end();
     }},
    {"AForwardBetweenScoopAndDownDoesNothing",
     [](PitDeadEnds& t) {
         t.to_first_depth();
         t.press("btndown", 1.0);
         t.press("btnleft", 3.3);
         t.g().obj("colliderobject")->send_message("moveforward");  // the button is hidden; the handler holds too
         t.g().run_for(3.3);
         EXPECT_EQ(t.g().local("center"), (Vec3{-7.16f, -5.34f, 0}));
         EXPECT_EQ(t.g().logs("i m in 2nd floor"), 1u);
         t.press("btndown", 1.6);
         t.press("btnright", 2.6);
         t.g().drop("iron-bar", "collideobject2");
         t.to_last_depth();
         t.to_the_end();
     }},
};

TEST_P(PitOutOfOrder, EndsWithTheMachineInView) {
    GetParam().play(*this);
    if (HasFatalFailure()) return;
    expect_end_in_view();
}

INSTANTIATE_TEST_SUITE_P(Presses, PitOutOfOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
