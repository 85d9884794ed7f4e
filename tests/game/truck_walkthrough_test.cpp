// The walkthrough scripts of the truck levels, played through the runner: each
// level from its start to its hand-over, the chain from the home page into
// "damscene", and a second pass after the home page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "walkthrough_support.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kLoadingLine = ".....................Loading The Desired Scene.....................";

// The truck walkthroughs compare lines by kind and text: a second pass plays them at other frames.
struct Line {
    std::string kind, text;
    bool operator==(const Line&) const = default;
};

struct Session {
    int status;
    std::vector<Line> lines;
    std::string output;
};

Session session(const walkthrough_test::Played& played) {
    Session r{played.status, {}, played.output};
    for (const walkthrough_test::Line& l : played.lines) r.lines.push_back({l.kind, l.text});
    return r;
}

Session play(const fs::path& script) { return session(walkthrough_test::play(script)); }

using walkthrough_test::scenario;

size_t find(const std::vector<Line>& lines, const Line& l, size_t from = 0) {
    for (size_t k = from; k < lines.size(); ++k)
        if (lines[k] == l) return k;
    return lines.size();
}

TEST(TruckWalkthrough, EachLevelPlaysFromItsStartToItsHandOverWithoutAnError) {
    for (const char* level : {"scene1", "Scene2", "Scene3"}) {
        SCOPED_TRACE(level);
        Session r = session(walkthrough_test::play_walkthrough(level));
        EXPECT_EQ(r.status, 0) << r.output;
        for (const Line& l : r.lines) EXPECT_TRUE(l.kind != "error" && l.kind != "warning") << l.kind << ": " << l.text;
        EXPECT_EQ(r.lines.back(), (Line{"scene", "LoadingScene"}));
    }
}

// A piece a finger brings onto the truck's load bed only, clear of the body, is taken on board:
// the truck's trigger covers all that is drawn as the truck.
TEST(TruckWalkthrough, APieceDroppedOnTheLoadBedIsTakenOnBoard) {
    struct Drop {
        const char* level;
        const char* piece;
        const char* finger;  // press on the piece, moves around the body, release over the bed alone
    };
    const Drop drops[] = {
        {"Scene2", "p1", "press 598 461\nframes 2\nmove 560 360\nframes 2\nmove 525 268\n"},
        {"Scene3", "p1", "press 762 474\nframes 2\nmove 843 474\nframes 2\nmove 843 380\nframes 2\nmove 843 300\n"},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.level);
        fs::path script = fs::temp_directory_path() /
                          ("buildsite-load-bed-" + std::to_string(::getpid()) + "-" + d.level + ".txt");
        std::ofstream(script) << "wait 1.2\nclick forward\nwait 7\n" << d.finger << "frames 3\nrelease\nframes 30\nprint "
                              << d.piece << "\n";
        app::RunOptions opt;
        opt.scene = d.level;
        walkthrough_test::Played r = walkthrough_test::play(script, opt);
        fs::remove(script);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_FALSE(r.lines.empty());
        const walkthrough_test::Line& last = r.lines.back();
        ASSERT_EQ(last.kind, "print") << r.output;
        EXPECT_EQ(walkthrough_test::value(last.text, "parent"), "cenet") << last.text;
        EXPECT_EQ(walkthrough_test::value(last.text, "Drag"), "0") << last.text;
    }
}

TEST(TruckWalkthrough, TheChainReachesTheDamSceneWithNoErrorBefore) {
    Session r = play(scenario("chain"));
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> scenes;
    size_t k = 0;
    for (; k < r.lines.size(); ++k) {
        const Line& l = r.lines[k];
        ASSERT_NE(l.kind, "error") << l.text;
        if (l.kind == "scene") scenes.push_back(l.text);
        if (scenes.size() == 8 && l == Line{"log", kLoadingLine}) break;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"homepage", "LoadingScene", "scene1", "LoadingScene", "Scene2",
                                                "LoadingScene", "Scene3", "LoadingScene"}));
    EXPECT_EQ(find(r.lines, {"scene", "damscene"}, k), k + 1);
}

TEST(TruckWalkthrough, ASecondPassAfterTheHomePagePlaysExactlyLikeTheFirst) {
    std::ifstream chain_file(scenario("chain"));
    std::stringstream chain;
    chain << chain_file.rdbuf();
    fs::path twice = fs::temp_directory_path() / ("buildsite-truck-twice-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(twice) << chain.str() << "\nload homepage\nuntil-scene homepage 2\n" << chain.str();
    Session r = play(twice);
    fs::remove(twice);
    EXPECT_EQ(r.status, 0) << r.output;

    // From the load of "scene1" to the load of "damscene", pass by pass.
    std::vector<std::vector<Line>> passes;
    size_t from = 0;
    for (int pass = 0; pass < 2; ++pass) {
        size_t begin = find(r.lines, {"scene", "scene1"}, from);
        size_t end = find(r.lines, {"scene", "damscene"}, begin);
        ASSERT_LT(end, r.lines.size()) << "pass " << pass;
        passes.emplace_back(r.lines.begin() + begin, r.lines.begin() + end);
        from = end + 1;
    }
    EXPECT_GT(passes[0].size(), 100u);
    EXPECT_TRUE(passes[0] == passes[1]);
}

}  // namespace
