// Cross-promotion dialogs and the privacy-policy link.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "menus_support.hpp"

using namespace menus_test;

namespace {

// Counts by component over the whole scene rather than by object name, so an event system created
// at run time is counted like one from the scene file.
size_t event_systems(Game& g) {
    size_t n = 0;
    g.engine.walk_all([&](engine::SceneObject& o) { n += static_cast<bool>(o.get<engine::EventSystem>()); });
    return n;
}

std::string picture(Game& g, const char* dialog) { return g.obj(dialog)->get<engine::Image>()->sprite; }

class PromotionsTest : public ::testing::Test {
protected:
    // GameManager and the LoadingScene numbers are process-wide, so without this reset a test
    // would see what the previous one left.
    void SetUp() override { reset_statics(); }
    SceneDir dir;
};

TEST_F(PromotionsTest, OnePictureIsAlwaysShownAndItsButtonOpensTheFirstLink) {
    dir.fixture("menus_promo");
    // The same picture must come up for each seed, so the result cannot hang on the draw. The
    // engine is built by hand because Game offers no way to pass a seed.
    for (uint32_t seed : {1u, 2u, 3u}) {
        auto cfg = config(dir);
        cfg.seed = seed;
        engine::Engine e(cfg);
        game::setup(e);
        e.load_scene("menus_promo");
        e.step();
        ASSERT_TRUE(e.find("promotion"));
        EXPECT_EQ(e.find("promotion")->get<engine::Image>()->sprite, "game_a");
        e.ui_click(e.find("promotion"));
        e.step();
        // Each seed has its own engine and log, so the count starts from zero on every pass.
        ASSERT_EQ(e.log().count("url"), 1u);
        EXPECT_TRUE(e.log().contains("url", "https://a.example.com/"));
        EXPECT_FALSE(e.find_any("promotion")->active_self());
        EXPECT_FALSE(e.find_any("PromoCanvas")->active_self());
    }
}

TEST_F(PromotionsTest, CloseHidesTheDialogAndItsCanvasUntilTheSceneStartsAgain) {
    dir.fixture("menus_promo");
    Game g(dir);
    g.load("menus_promo");
    g.engine.ui_click(g.obj("close"));
    g.engine.step();
    EXPECT_FALSE(g.obj("promotion")->active_self());
    EXPECT_FALSE(g.obj("PromoCanvas")->active_self());
    EXPECT_EQ(g.engine.log().count("url"), 0u);
    // At the default 1/60 s step this is one second of game time, enough to catch a dialog that
    // comes back by itself.
    g.steps(60);
    EXPECT_FALSE(g.obj("promotion")->active_self());
    // Same engine, same statics: the dialog must show again even though it was closed before the
    // reload.
    g.load("menus_promo");
    EXPECT_TRUE(g.obj("promotion")->active_self());
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

TEST_F(PromotionsTest, EventSystemIsCreatedOnlyWhenTheSceneHasNone) {
    {
        dir.fixture("menus_promo");
        Game g(dir);
        g.load("menus_promo");
        EXPECT_EQ(event_systems(g), 1u);
    }
    {
        auto scene = fixture_json("menus_promo");
        // Erasing shifts the later entries down by one. The count of 1 below then has to come from
        // an event system made at run time.
        scene["objects"].erase(1);
        dir.write("menus_promo", scene);
        Game g(dir);
        g.load("menus_promo");
        EXPECT_EQ(event_systems(g), 1u);
        EXPECT_TRUE(g.engine.current_event_system());
        EXPECT_TRUE(g.obj("promotion")->active_self());
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

// An empty picture list has no index to draw: the start ends before the dialog shows.
TEST_F(PromotionsTest, EmptyPictureListEndsTheStartBeforeTheDialogShows) {
    for (const char* fixture : {"menus_promo", "menus_games_link"}) {
        SCOPED_TRACE(fixture);
        auto scene = fixture_json(fixture);
        scene["objects"][2]["components"][1]["dialogues"] = nlohmann::json::array();
        dir.write(fixture, scene);
        Game g(dir);
        g.load(fixture);
        EXPECT_EQ(g.errors(), 1u) << g.error_text();
        EXPECT_NE(g.error_text().find("dialogues"), std::string::npos) << g.error_text();
        // The dialog's name is read from the scene data, so one check serves both fixtures.
        EXPECT_FALSE(g.obj(scene["objects"][2]["children"][0]["name"].get<std::string>())->active_self());
    }
}

// The link opened is the one at the index of the picture shown, draw after draw.
TEST_F(PromotionsTest, GamesLinkOpensTheLinkOfThePictureShownAndDrawsAnewEachOpening) {
    dir.fixture("menus_games_link");
    Game g(dir);
    g.load("menus_games_link");
    const std::map<std::string, std::string> link_of = {{"game_a", "https://a.example.com/"},
                                                        {"game_b", "https://b.example.com/"},
                                                        {"game_c", "https://c.example.com/"}};
    std::set<std::string> seen;
    // With three equally likely pictures, 30 draws miss one of them with a chance of about 3 *
    // (2/3)^30, or 0.002 %.
    for (int k = 0; k < 30; ++k) {
        ASSERT_TRUE(g.obj("dialog")->active_self());
        // Read before the click, because reopening at the end of the pass draws another picture.
        std::string shown = picture(g, "dialog");
        seen.insert(shown);
        g.engine.ui_click(g.obj("dialog"));
        g.engine.step();
        // The log keeps the links of earlier passes, so only the last entry belongs to this click.
        // A sprite outside the map makes at() throw and fails the test.
        EXPECT_EQ(g.texts("url").back(), link_of.at(shown));
        EXPECT_FALSE(g.obj("dialog")->active_self());
        EXPECT_FALSE(g.obj("GamesCanvas")->active_self());
        // The click hid the canvas as well as the dialog, so it is switched back on before the
        // message asks for a new draw.
        g.obj("GamesCanvas")->set_active(true);
        g.obj("GamesCanvas")->send_message("openDialogue");
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

// More pictures than links: drawing the picture works, its link is an error, not a crash.
TEST_F(PromotionsTest, MissingLinkForThePictureIsAnError) {
    auto scene = fixture_json("menus_promo");
    // Only the links are emptied; the pictures stay, so the start succeeds and the error waits for
    // the click.
    scene["objects"][2]["components"][1]["gameLinks"] = nlohmann::json::array();
    dir.write("menus_promo", scene);
    Game g(dir);
    g.load("menus_promo");
    g.engine.ui_click(g.obj("promotion"));
    g.engine.step();
    EXPECT_EQ(g.errors(), 1u) << g.error_text();
    EXPECT_EQ(g.engine.log().count("url"), 0u);
    // The dialog stays open because the handler ends at the failed link lookup, before it hides
    // anything.
    EXPECT_TRUE(g.obj("promotion")->active_self());
}

}  // namespace
