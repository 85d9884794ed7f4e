// The road stage as a player plays it: the walkthrough from the opening to the top
// button, and the chain from the home page into the same hand-over. Also a missing
// object, which ends only the handler that needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.hpp"
#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

struct Line {
    std::string kind, text;
};

std::vector<Line> play(const std::string& scenario) {
    truck_test::reset_statics();
    app::RunOptions opt;
    opt.script = (menus_test::source_dir() / "scenarios" / (scenario + ".txt")).string();
    opt.scene_dir = (menus_test::source_dir() / "scenes").string();
    std::ostringstream out, err;
    EXPECT_EQ(app::run(opt, out, err), 0) << out.str() << err.str();
    std::vector<Line> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) {
        auto a = l.find('\t'), b = l.find('\t', a + 1);
        lines.push_back({l.substr(a + 1, b - a - 1), l.substr(b + 1)});
    }
    return lines;
}

// The value of `key=` in a state or print line.
std::string value(const std::string& line, const std::string& key) {
    auto at = line.find(" " + key + "=");
    if (at == std::string::npos) at = line.find(key + "=") == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) return "?";
    at = line.find('=', at) + 1;
    return line.substr(at, line.find(' ', at) - at);
}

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
    auto lines = play("damscene-road");
    expect_the_road_stage_figures(lines);
    EXPECT_EQ(of_kind(lines, "log", "hand5 active").size(), 1u);
    EXPECT_EQ(of_kind(lines, "log", "count down = ").size(), 14u);
}

TEST(RoadWalkthrough, TheChainPlaysOnFromTheHomePageToTheTopButton) {
    auto lines = play("chain");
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
