// The closing scenes' walkthroughs and the whole chain, played through the runner
// with their own launch options, as a player runs them: each closing scene on its own,
// the closing part of the chain reached from scene number 5, and the chain twice from
// the home page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "walkthrough_support.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = BUILDSITE_SOURCE_DIR;

using walkthrough_test::Line;
using walkthrough_test::Played;
using walkthrough_test::play_walkthrough;
using walkthrough_test::value;

std::vector<std::string> values(const Played& r, const std::string& kind, const std::string& prefix,
                                const std::string& key) {
    std::vector<std::string> out;
    for (const Line& l : r.lines)
        if (l.kind == kind && l.text.rfind(prefix, 0) == 0) out.push_back(value(l.text, key));
    return out;
}

long frame_of(const Played& r, const std::string& kind, const std::string& text) {
    for (const Line& l : r.lines)
        if (l.kind == kind && l.text == text) return l.frame;
    return -1;
}

std::vector<std::string> problems(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines)
        if (l.kind == "error" || l.kind == "warning" || l.kind == "fail") out.push_back(l.kind + ": " + l.text);
    return out;
}

std::vector<std::string> scenes(const std::vector<Line>& pass) {
    std::vector<std::string> out;
    for (const Line& l : pass)
        if (l.kind == "scene") out.push_back(l.text);
    return out;
}

// The run cut at each load of `scene`: every pass begins with that scene line.
std::vector<std::vector<Line>> passes(const Played& r, const std::string& scene) {
    std::vector<std::vector<Line>> out;
    for (const Line& l : r.lines) {
        if (l.kind == "scene" && l.text == scene) out.emplace_back();
        if (!out.empty()) out.back().push_back(l);
    }
    return out;
}


// A state line without `loadNumber`, which counts every load of the loading scene in the
// process and so grows from pass to pass by design.
std::string without_load_number(const Line& l) {
    if (l.kind != "state") return l.text;
    std::string t = l.text;
    size_t at = t.find(" loadNumber=");
    if (at != std::string::npos) t.erase(at, t.find(' ', at + 1) - at);
    return t;
}

// The lines of a pass from its first line equal to (kind, text) on, each with its
// frame counted from the pass's first line.
std::vector<std::string> from(const std::vector<Line>& pass, const std::string& kind, const std::string& text) {
    std::vector<std::string> out;
    bool on = false;
    for (const Line& l : pass) {
        on = on || (l.kind == kind && l.text == text);
        if (on) out.push_back(std::to_string(l.frame - pass.front().frame) + "\t" + l.kind + "\t" + without_load_number(l));
    }
    return out;
}

// A closing scene's walkthrough, which must run through with no error and end on the scene it hands over to.
Played played_through(const std::string& name, const std::string& next) {
    Played r = play_walkthrough(name);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(problems(r.lines), std::vector<std::string>{});
    EXPECT_EQ(scenes(r.lines).back(), next);
    return r;
}

TEST(ClosingWalkthrough, Scene7CountsBothWheelsAndHandsOverFourSecondsLater) {
    Played r = played_through("Scene7", "Scene8");
    EXPECT_EQ(values(r, "state", "", "countwheel"), (std::vector<std::string>{"0", "1", "2", "3", "3"}));
    EXPECT_EQ(values(r, "state", "", "i").front(), "12");
    EXPECT_EQ(values(r, "state", "", "SceneNumber").back(), "6");
    EXPECT_EQ(values(r, "print", "Bambo1", "Drag"), std::vector<std::string>{"0"});
    EXPECT_EQ(values(r, "print", "WaterProDaytime", "scale"), std::vector<std::string>{"1,1.11621404,4.51000023"});
    // Four seconds from the end step to the load of the loading scene, the switch in the frame after.
    EXPECT_EQ(frame_of(r, "scene", "LoadingScene") - frame_of(r, "log", "i m in water update2"), 241);
}

TEST(ClosingWalkthrough, Scene8ScrollsToItsEndAndHandsOverToNumberSeven) {
    Played r = played_through("Scene8", "Scene9");
    EXPECT_EQ(values(r, "state", "", "i").front(), "13");
    EXPECT_EQ(values(r, "state", "", "SceneNumber").back(), "7");
    EXPECT_EQ(values(r, "print", "hand8", "sprite"), (std::vector<std::string>{"on", "off", "on"}));
    EXPECT_EQ(values(r, "print", "bg1", "world"), (std::vector<std::string>{"-18.9233341,0,1", "-19.0900002,0,1"}));
    // The press one frame after the load, then ten units at 2 a second.
    EXPECT_EQ(frame_of(r, "log", "i m in update") - frame_of(r, "scene", "Scene8"), 301);
}

TEST(ClosingWalkthrough, Scene9BlinksEveryTwoSecondsAndHandsBackASecondAfterTheButton) {
    Played r = played_through("Scene9", "homepage");
    EXPECT_EQ(values(r, "print", "\"bulbs off\"", "active"), (std::vector<std::string>{"1", "0", "1", "0"}));
    std::vector<long> blink_frames;
    for (const Line& l : r.lines)
        if (l.kind == "print" && l.text.rfind("\"bulbs off\"", 0) == 0) blink_frames.push_back(l.frame);
    EXPECT_EQ(blink_frames, (std::vector<long>{4, 64, 124, 184}));
    EXPECT_EQ(values(r, "print", "car", "local"),
              (std::vector<std::string>{"-1.40999997,-2.5,0", "8.50666809,-2.5,0", "8.73999977,-2.5,0",
                                        "8.73999977,-2.5,0"}));
    EXPECT_EQ(values(r, "state", "", "SceneNumber").back(), "0");
    // The press in the frame after the panel's print, the load a second later, the switch a frame after.
    long panel = -1;
    for (const Line& l : r.lines)
        if (l.kind == "print" && l.text.rfind("Panel2", 0) == 0) panel = l.frame;
    EXPECT_EQ(frame_of(r, "scene", "LoadingScene") - panel, 62);
}

// The closing block of the chain's walkthrough, as a script of its own.
std::string closing_block() {
    const std::string chain = menus_test::read_text(kSource / "scenarios/chain.txt");
    const std::string begin = "# ======== closing scenes ========\n";
    const std::string end = "# ======== end of the closing scenes ========\n";
    auto a = chain.find(begin), b = chain.find(end);
    if (a == std::string::npos || b == std::string::npos) return {};
    return chain.substr(a, b - a);
}

TEST(ClosingWalkthrough, TheClosingPartFromSceneNumberFivePlaysAlikeOnEveryVisit) {
    const std::string block = closing_block();
    ASSERT_FALSE(block.empty()) << "scenarios/chain.txt lost its closing block";
    fs::path script = fs::temp_directory_path() / ("buildsite-closing-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << "frames 2\nset SceneNumber 5\nload LoadingScene\n" << block << "state\n";
    app::RunOptions opt;
    opt.scene = "homepage";
    opt.repeat = 3;
    Played r = walkthrough_test::play(script, opt);
    fs::remove(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(problems(r.lines), std::vector<std::string>{});

    auto home = passes(r, "homepage");
    ASSERT_EQ(home.size(), 4u);  // the launch and three returns
    const std::vector<std::string> order = {"homepage", "LoadingScene", "Scene7", "LoadingScene", "Scene8",
                                            "LoadingScene", "Scene9", "LoadingScene"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(scenes(home[k]), order);
        // Back home the game state is set back, so the next visit starts from zero.
        EXPECT_EQ(values(Played{0, home[k + 1], {}}, "state", "", "countwheel"), std::vector<std::string>{"0"});
        EXPECT_EQ(values(Played{0, home[k + 1], {}}, "state", "", "i"), std::vector<std::string>{"0"});
    }
    // The first visit meets the ad libraries just started, later ones the last scene's banner:
    // from the second visit on, every visit plays the same lines at the same frames.
    auto second = from(home[1], "scene", "LoadingScene");
    EXPECT_GT(second.size(), 100u);
    EXPECT_EQ(from(home[2], "scene", "LoadingScene"), second);
}

TEST(Chain, PlaysTwiceFromTheHomePageBackToItTheSecondPassLikeTheFirst) {
    Played r = play_walkthrough("chain");
    ASSERT_EQ(r.status, 0) << r.output;
    auto home = passes(r, "homepage");
    ASSERT_EQ(home.size(), 3u) << "the launch and one return per pass";
    EXPECT_EQ(home[2].size(), 1u) << "the second pass ends on the home page just loaded";

    const std::vector<std::string> head = {"homepage", "LoadingScene", "scene1", "LoadingScene",
                                           "Scene2", "LoadingScene", "Scene3", "LoadingScene"};
    const std::vector<std::string> tail = {"Scene7", "LoadingScene", "Scene8", "LoadingScene", "Scene9",
                                           "LoadingScene"};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        auto s = scenes(home[k]);
        ASSERT_GT(s.size(), head.size() + tail.size());
        EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + head.size()), head);
        EXPECT_EQ(std::vector<std::string>(s.end() - tail.size(), s.end()), tail);
    }
    // From the play press on, the same lines in the same order and at the same
    // distance from the pass's start. Before it, a fresh launch starts the ad
    // libraries while a return hides the last level's banner.
    auto first = from(home[0], "log", "i m on click");
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(from(home[1], "log", "i m on click"), first);

    EXPECT_EQ(problems(r.lines), std::vector<std::string>{});
    for (size_t k = 0; k < 2; ++k) {
        auto s = scenes(home[k]);
        EXPECT_NE(std::find(s.begin(), s.end(), "damscene"), s.end()) << "pass " << k << " never met the dam scene";
    }
}

}  // namespace
