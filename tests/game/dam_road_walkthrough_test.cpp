// The road stage as a player plays it: the walkthrough from the opening to the top
// button, and the chain from the home page into the same hand-over. Also a missing
// object, which ends only the handler that needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dam_road_support.hpp"
#include "walkthrough_support.hpp"

using namespace dam_road_test;

namespace {

using walkthrough_test::Line;
using walkthrough_test::value;

std::vector<std::string> of_kind(const std::vector<Line>& lines, const std::string& kind, const std::string& start = "") {
    std::vector<std::string> out;
    for (const Line& l : lines)
        if (l.kind == kind && l.text.rfind(start, 0) == 0) out.push_back(l.text);
    return out;
}

// What a player's pass through the road stage leaves, from the script's state and print lines.
void expect_the_road_stage_figures(const std::vector<Line>& lines) {
    for (const Line& l : lines) EXPECT_TRUE(l.kind != "error" && l.kind != "warning") << l.kind << ": " << l.text;
    auto states = of_kind(lines, "state");
    ASSERT_GE(states.size(), 4u);
    auto last = states.size() - 1;
    EXPECT_EQ(value(states[last - 3], "i"), "9");          // at the opening
    EXPECT_EQ(value(states[last - 2], "rodcount"), "0");   // after the 33rd bar
    EXPECT_EQ(value(states[last - 1], "count"), "14");     // after the 14th tiper
    EXPECT_EQ(value(states[last], "count"), "14");
    EXPECT_EQ(value(states[last], "i"), "9");

    std::vector<std::string> heights;
    for (const std::string& p : of_kind(lines, "print", "bg ")) heights.push_back(value(p, "local"));
    EXPECT_EQ(heights, (std::vector<std::string>{"-3.20000005,1.85000002,0", "-3.20000005,4.73999977,0",
                                                 "-3.20000005,10.3999996,0", "-3.20000005,18.3700008,0",
                                                 "-3.20000005,4.69999981,0"}));
    auto hand5 = of_kind(lines, "print", "hand5 ");
    ASSERT_EQ(hand5.size(), 1u);
    EXPECT_EQ(value(hand5[0], "sprite"), "on");
    auto wood = of_kind(lines, "print", "woodcollider ");
    ASSERT_EQ(wood.size(), 1u);
    EXPECT_EQ(value(wood[0], "collider"), "on");
    auto rod = of_kind(lines, "print", "rodcollider ");
    ASSERT_EQ(rod.size(), 1u);
    EXPECT_EQ(value(rod[0], "collider"), "off");
}

TEST(RoadWalkthrough, APlayerGoesFromTheOpeningToTheTopButton) {
    auto played = walkthrough_test::play_walkthrough("damscene-road");
    EXPECT_EQ(played.status, 0) << played.output;
    auto lines = played.lines;
    expect_the_road_stage_figures(lines);
    EXPECT_EQ(of_kind(lines, "log", "hand5 active").size(), 1u);
    EXPECT_EQ(of_kind(lines, "log", "count down = ").size(), 14u);
}

TEST(RoadWalkthrough, TheChainPlaysOnFromTheHomePageToTheTopButton) {
    auto played = walkthrough_test::play(walkthrough_test::scenario("chain"));
    EXPECT_EQ(played.status, 0) << played.output;
    auto lines = played.lines;
    // The chain plays on through the dam steps; the road stage ends where they begin.
    auto steps = std::find_if(lines.begin(), lines.end(),
                              [](const Line& l) { return l.text == "i m in right scen5 part2"; });
    ASSERT_NE(steps, lines.end());
    lines.erase(steps, lines.end());
    expect_the_road_stage_figures(lines);
    EXPECT_EQ(of_kind(lines, "scene").back(), "damscene");
    EXPECT_EQ(of_kind(lines, "log", "hand5 active").size(), 1u);
}

TEST(RoadErrors, AMissingSlabEndsOnlyThePressThatLooksForIt) {
    Road r;
    r.g.engine.destroy(r.obj("road47"));
    r.press("moveright");
    EXPECT_EQ(r.errors(), 1u);
    EXPECT_NE(r.error_text().find("road47"), std::string::npos) << r.error_text();
    r.g.run_for(1.0);
    EXPECT_EQ(r.local("loader1").x, -14.12f);

    // Other handlers and the frame update go on.
    r.obj("Bambo1")->set_parent(r.obj("collider1"));
    r.press("moveleft");
    EXPECT_EQ(r.logs("i m in bambo1"), 1u);
    r.gm().count = 14;
    r.g.steps(1);
    EXPECT_EQ(r.logs("i m in update panel dam"), 3u);
    EXPECT_EQ(r.errors(), 1u);
}

TEST(RoadErrors, WithoutTheMasterHolderTheCarryPoseHidesItsOwnButtonAndStops) {
    Road r;
    r.obj("btndown")->set_active(true);
    r.obj("btnright")->set_active(false);
    r.g.engine.destroy(r.obj(std::string(game::dam_master_holder)));
    r.press("frontrot", "front");
    EXPECT_EQ(r.errors(), 1u);
    EXPECT_FALSE(r.active("btndown"));
    EXPECT_FALSE(r.active("btnright"));
    r.g.run_for(1.0);
    EXPECT_EQ(r.local("front"), (engine::Vec3{4.2f, -0.83f, 0}));  // the pose itself was asked for
    EXPECT_TRUE(r.collider_on("front"));
}

}  // namespace
