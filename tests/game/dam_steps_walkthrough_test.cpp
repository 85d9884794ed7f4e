// The dam steps played through the runner: the dam scene's walkthrough from its
// opening, and the chain from the home page, each through the loading scene's load of
// "Scene7", with the figures the walkthroughs print on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "walkthrough_support.hpp"

namespace {

using walkthrough_test::Line;
using walkthrough_test::value;
using Session = walkthrough_test::Played;

Session play(const std::string& name) { return walkthrough_test::play(walkthrough_test::scenario(name)); }

// The states printed from the dam scene's load until "Scene7" loads, one field of each.
std::vector<std::string> dam_states(const Session& r, const std::string& field) {
    std::vector<std::string> out;
    bool in_dam = false;
    for (const Line& l : r.lines) {
        if (l.kind == "scene" && l.text == "Scene7") break;
        if (l.kind == "scene") in_dam = in_dam || l.text == "damscene";
        if (in_dam && l.kind == "state") out.push_back(value(l.text, field));
    }
    return out;
}

void expect_dam_steps(const Session& r) {
    ASSERT_EQ(r.status, 0) << r.output;
    // No error nor warning, and the loading scene opens "Scene7".
    for (const Line& l : r.lines) ASSERT_TRUE(l.kind != "error" && l.kind != "warning") << l.kind << ": " << l.text;
    size_t k = 0;
    while (k < r.lines.size() && !(r.lines[k].kind == "scene" && r.lines[k].text == "Scene7")) ++k;
    ASSERT_LT(k, r.lines.size()) << "no load of Scene7";
    ASSERT_GT(k, 0u);
    EXPECT_EQ(r.lines[k - 1].text, ".....................Loading The Desired Scene.....................");

    // The states of the dam steps: the road stage's hand-over, the twenty sheets, the wood
    // end, the full tray, the six dam pieces (twice: the second down press re-enables
    // their colliders), the loading scene.
    auto states = [&](const char* field) {
        auto all = dam_states(r, field);
        return std::vector<std::string>(all.end() - 7, all.end());
    };
    EXPECT_EQ(states("woodcount"), (std::vector<std::string>{"0", "20", "21", "21", "21", "21", "21"}));
    for (const char* material : {"countone", "counttwo", "countthree"})
        EXPECT_EQ(states(material), (std::vector<std::string>{"0", "0", "0", "4", "4", "4", "4"})) << material;
    EXPECT_EQ(states("countvar"), (std::vector<std::string>{"0", "0", "0", "12", "12", "12", "12"}));
    EXPECT_EQ(states("count2"), (std::vector<std::string>{"0", "0", "0", "0", "6", "6", "6"}));
    EXPECT_EQ(states("i"), (std::vector<std::string>(7, "9")));
    EXPECT_EQ(dam_states(r, "SceneNumber").back(), "5");

    // The front wall has grown to its full height, "6" too.
    std::vector<std::string> grown;
    for (const Line& l : r.lines)
        if (l.kind == "print") {
            std::string name = l.text.substr(0, l.text.find(' '));
            if (name == "6" || name.rfind("front-wal_0", 0) == 0 || name == "5")
                grown.push_back(name + " " + value(l.text, "scale"));
        }
    EXPECT_EQ(grown, (std::vector<std::string>{"6 1,0.550000012,1", "front-wal_01 1,0.550000012,1",
                                               "front-wal_02 1,0.550000012,1", "front-wal_03 1,0.550000012,1",
                                               "5 1,0.550000012,1"}));
}

TEST(DamStepsWalkthrough, TheDamScenePlaysFromItsOpeningToTheRequestForScene7) {
    expect_dam_steps(walkthrough_test::play_walkthrough("damscene-steps"));
}

TEST(DamStepsWalkthrough, TheChainPlaysFromTheHomePageThroughTheWholeDamScene) {
    Session r = play("chain");
    expect_dam_steps(r);
    std::vector<std::string> scenes;
    for (const Line& l : r.lines)
        if (l.kind == "scene") scenes.push_back(l.text);
    scenes.resize(std::min<size_t>(scenes.size(), 11));
    EXPECT_EQ(scenes, (std::vector<std::string>{"homepage", "LoadingScene", "scene1", "LoadingScene", "Scene2",
                                                "LoadingScene", "Scene3", "LoadingScene", "damscene",
                                                "LoadingScene", "Scene7"}));
}

}  // namespace
