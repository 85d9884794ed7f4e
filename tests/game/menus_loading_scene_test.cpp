// The loading scene: bar, percentage text, interstitial on odd transitions and
// the load of the next scene by number.
#include <gtest/gtest.h>

#include "menus_support.hpp"

using namespace menus_test;

namespace {

const char* const kInterstitialLine = ".....................Google Interstitial Showed.....................";
const char* const kLoadingLine = ".....................Loading The Desired Scene.....................";
const char* const kChain[] = {"homepage", "scene1", "Scene2", "Scene3", "damscene", "Scene7", "Scene8", "Scene9"};

// The real loading scene beside stub scenes for every name of the chain.
struct ChainDir : SceneDir {
    ChainDir() {
        real("LoadingScene");
        for (const char* s : kChain) stub(s);
    }
};

engine::Ref<engine::Image> bar(Game& g) { return g.obj("loading bar")->get<engine::Image>(); }
std::string text(Game& g) { return g.obj("percentage")->get<engine::Text>()->text; }

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override { reset_statics(); }
};

struct ChainRow {
    int number;
    const char* scene;
    bool interstitial;
};

TEST_F(LoadingSceneTest, EachNumberLoadsItsSceneOneFrameAfterTheBarIsFull) {
    const ChainRow rows[] = {{0, "homepage", false}, {1, "scene1", true},   {2, "Scene2", false},
                             {3, "Scene3", true},    {4, "damscene", false}, {5, "Scene7", true},
                             {6, "Scene8", false},   {7, "Scene9", true}};
    for (const ChainRow& row : rows) {
        SCOPED_TRACE(row.scene);
        reset_statics();
        ChainDir dir;
        Game g(dir);
        LoadingScene::SceneNumber = row.number;
        g.load("LoadingScene");

        int frame = 1, interstitial_frame = 0, full_frame = 0, request_frame = 0;
        float previous_fill = 0;
        while (g.engine.scene_name() == "LoadingScene" && frame < 400) {
            float fill = bar(g)->fill_amount();
            if (!interstitial_frame && g.count("log", kInterstitialLine)) {
                interstitial_frame = frame;
                EXPECT_GE(fill * 100, 80.0f);
                EXPECT_LT(previous_fill * 100, 80.0f);
            }
            if (!full_frame && fill == 1) {
                full_frame = frame;
                EXPECT_EQ(text(g), "100");
            }
            if (!request_frame && g.engine.scene_load_pending()) request_frame = frame;
            previous_fill = fill;
            g.engine.step();
            ++frame;
        }
        EXPECT_EQ(g.engine.scene_name(), row.scene);
        EXPECT_EQ(g.count("log", kInterstitialLine), row.interstitial ? 1u : 0u);
        // Without an ads facade the one request fails once.
        EXPECT_EQ(g.errors(), row.interstitial ? 1u : 0u) << g.error_text();
        EXPECT_GT(full_frame, 290);  // about five seconds at 60 frames per second
        EXPECT_EQ(request_frame, full_frame + 1);
        EXPECT_EQ(frame, request_frame + 1);
        EXPECT_EQ(g.count("log", kLoadingLine), 1u);
        EXPECT_EQ(LoadingScene::loadNumber, 1);
        EXPECT_EQ(LoadingScene::SceneNumber, row.number);  // never cleared
    }
}

TEST_F(LoadingSceneTest, NumbersOutsideTheChainLoadNothingButCountTheLoad) {
    for (int number : {8, -1, 1000}) {
        SCOPED_TRACE(number);
        reset_statics();
        ChainDir dir;
        Game g(dir);
        LoadingScene::SceneNumber = number;
        g.load("LoadingScene");
        g.steps(400);
        EXPECT_EQ(g.engine.scene_name(), "LoadingScene");
        EXPECT_FALSE(g.engine.scene_load_pending());
        EXPECT_EQ(bar(g)->fill_amount(), 1.0f);
        EXPECT_EQ(text(g), "100");
        EXPECT_EQ(LoadingScene::loadNumber, 1);
        EXPECT_EQ(g.count("log", kLoadingLine), 1u);
        EXPECT_EQ(g.count("log", kInterstitialLine), 0u);
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

// A frame long enough to carry the fill past 1 still asks for the interstitial,
// and the load follows in the next frame.
TEST_F(LoadingSceneTest, LongFrameAsksForTheInterstitialAndLoadsNextFrame) {
    struct Row {
        int number;
        int short_frames;  // frames at 1/60 s before the long one
        bool interstitial;
    };
    for (Row row : {Row{1, 0, true}, Row{3, 100, true}, Row{7, 239, true}, Row{2, 100, false}}) {
        SCOPED_TRACE(row.number);
        reset_statics();
        ChainDir dir;
        Game g(dir);
        LoadingScene::SceneNumber = row.number;
        g.engine.set_delta_time(row.short_frames ? 1.0f / 60.0f : 6.0f);
        g.load("LoadingScene");
        if (row.short_frames) {
            g.steps(row.short_frames - 1);
            ASSERT_LT(bar(g)->fill_amount(), 0.8f);
            ASSERT_EQ(g.count("log", kInterstitialLine), 0u);
            g.engine.set_delta_time(6.0f);
            g.engine.step();
        }
        EXPECT_EQ(bar(g)->fill_amount(), 1.0f);
        EXPECT_EQ(g.count("log", kInterstitialLine), row.interstitial ? 1u : 0u);
        EXPECT_FALSE(g.engine.scene_load_pending());
        g.engine.step();
        EXPECT_TRUE(g.engine.scene_load_pending());
        g.engine.step();
        EXPECT_EQ(g.engine.scene_name(), LoadingScene::scenes[row.number]);
        EXPECT_EQ(g.count("log", kInterstitialLine), row.interstitial ? 1u : 0u);
    }
}

// Without a live facade the request fails once: it is not repeated, that
// frame's text is skipped, and the bar, the text and the load go on.
TEST_F(LoadingSceneTest, MissingFacadeFailsOnceAndTheLoadStillFollows) {
    ChainDir dir;
    Game g(dir, 1.0f);  // 0.2 of the bar per frame
    LoadingScene::SceneNumber = 5;
    g.load("LoadingScene");
    std::vector<std::string> shown{text(g)};
    for (int k = 0; k < 5; ++k) {
        g.engine.step();
        shown.push_back(text(g));
    }
    // Frame 4 reaches 0.8: the failed call skips its text update.
    EXPECT_EQ(shown, (std::vector<std::string>{"20", "40", "60", "60", "100", "100"}));
    EXPECT_EQ(g.count("log", kInterstitialLine), 1u);
    EXPECT_EQ(g.errors(), 1u) << g.error_text();
    g.engine.step();
    EXPECT_EQ(g.engine.scene_name(), "Scene7");
    EXPECT_EQ(g.errors(), 1u) << g.error_text();
}

TEST_F(LoadingSceneTest, EachVisitStartsAfreshAndAsksForItsOwnInterstitial) {
    ChainDir dir;
    Game g(dir, 0.5f);
    LoadingScene::SceneNumber = 3;
    g.load("LoadingScene");
    while (g.engine.scene_name() == "LoadingScene") g.engine.step();
    ASSERT_EQ(g.engine.scene_name(), "Scene3");

    LoadingScene::SceneNumber = 5;
    g.load("LoadingScene");
    EXPECT_EQ(bar(g)->fill_amount(), 0.1f);  // one frame of 0.5 s from an empty bar
    EXPECT_EQ(text(g), "10");
    while (g.engine.scene_name() == "LoadingScene") g.engine.step();
    EXPECT_EQ(g.engine.scene_name(), "Scene7");
    EXPECT_EQ(g.count("log", kInterstitialLine), 2u);
    EXPECT_EQ(LoadingScene::loadNumber, 2);
}

TEST_F(LoadingSceneTest, StartSetsTheCameraAspect) {
    ChainDir dir;
    auto scene = nlohmann::json::parse(read_text(source_dir() / "scenes/LoadingScene.json"));
    scene["objects"][0]["components"][0]["aspect"] = 1.0;
    dir.write("LoadingScene", scene);
    Game g(dir);
    g.load("LoadingScene");
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
}

// A chain scene that is not there yet is an error naming it, not a crash.
TEST_F(LoadingSceneTest, MissingChainSceneIsReportedByName) {
    SceneDir dir;
    dir.real("LoadingScene");
    Game g(dir, 1.0f);
    LoadingScene::SceneNumber = 6;
    g.load("LoadingScene");
    g.steps(10);
    bool named = false;
    for (auto& t : g.texts("error")) named = named || t.find("Scene8") != std::string::npos;
    EXPECT_TRUE(named) << g.error_text();
}

TEST(LoadingScenePercentText, RoundsToWholeNumbersHalvesAwayFromZero) {
    const std::pair<float, const char*> rows[] = {{0.0f, "0"},    {0.125f, "13"}, {0.375f, "38"}, {0.5f, "50"},
                                                  {0.994f, "99"}, {0.996f, "100"}, {1.0f, "100"}, {0.0625f, "6"}};
    for (auto [fill, want] : rows) EXPECT_EQ(LoadingScene::percent_text(fill), want) << fill;
}

}  // namespace
