// The home page: intro, pulses, blink, banner, play and store buttons, and the
// game state set back at every visit.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/GameManager.hpp"
#include "menus_support.hpp"

using namespace menus_test;

namespace {

// Plays the real home page frame by frame, with details of its JSON changed where a test needs
// them, and checks timing, clicks and stored state. A test first writes its scene into the
// fixture's directory, then builds a Game on that directory and loads "homepage". Results are read
// from transforms, component counters and the texts the engine records. Game state lasts for the
// whole process, so the fixture resets it before each test.
nlohmann::json real_homepage() {
    return nlohmann::json::parse(read_text(source_dir() / "scenes/homepage.json"));
}

// Runs a function over every object description of a scene, children included.
void each_object(nlohmann::json& list, const std::function<void(nlohmann::json&)>& f) {
    // Calls the function on an object before looking at its children, so an edit to the children
    // made by the function is seen by the walk.
    for (auto& o : list) {
        f(o);
        if (o.contains("children")) each_object(o["children"], f);
    }
}

void rename(nlohmann::json& scene, const std::string& from, const std::string& to) {
    each_object(scene["objects"], [&](nlohmann::json& o) {
        if (o.value("name", "") == from) o["name"] = to;
    });
}

// Looks at top-level objects only, unlike each_object, so an "ads" prefab nested under another
// object would stay.
void drop_ads(nlohmann::json& scene) {
    auto& objs = scene["objects"];
    objs.erase(std::remove_if(objs.begin(), objs.end(),
                              [](const nlohmann::json& o) { return o.value("prefab", "") == "ads"; }),
               objs.end());
}

// Counts the texts that contain the part, not its occurrences: a text holding it twice still adds
// 1.
size_t count_containing(Game& g, std::string_view kind, std::string_view part) {
    size_t n = 0;
    for (auto& t : g.texts(kind)) n += t.find(part) != std::string::npos;
    return n;
}

class HomepageTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_statics();
        // Provides the scenes that follow the home page. The page itself is missing until use()
        // writes it, so each test calls use() before loading.
        dir.real("LoadingScene").stub("scene1");
    }
    void use(const nlohmann::json& homepage) { dir.write("homepage", homepage); }

    SceneDir dir;
};

TEST_F(HomepageTest, IntroMovesThePiecesAndThePulsesRunOn) {
    auto scene = real_homepage();
    each_object(scene["objects"], [](nlohmann::json& o) {
        // A wrong aspect is planted so that the 1.5 checked below can only come from running code.
        // The index relies on the camera being the object's first component.
        if (o.value("name", "") == "Main Camera") o["components"][0]["aspect"] = 1.0;
    });
    use(scene);
    Game g(dir);
    g.load("homepage");
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
    EXPECT_TRUE(g.obj("PromoCanvas")->active_self());
    EXPECT_TRUE(g.obj("promotion")->active_self());  // the cross-promotion dialog started with it

    const engine::Vec3 play0 = g.obj("play-botton")->position(), ch0 = g.obj("ch")->position();
    // Just over a second is enough for both moves to end. Only y may differ from the start, so x
    // and z are compared with the values read before.
    g.run_for(1.1);
    EXPECT_EQ(g.obj("play-botton")->position(), (engine::Vec3{play0.x, -1.64f, play0.z}));
    EXPECT_EQ(g.obj("ch")->position(), (engine::Vec3{ch0.x, -0.89f, ch0.z}));

    // The pulses never end: both objects still change scale half a minute later.
    g.run_for(30);
    // Low and high start at opposite extremes, so the first sample replaces both. The 120 steps
    // then record the range of each pulse.
    float name_lo = 1e9f, name_hi = -1e9f, btn_lo = 1e9f, btn_hi = -1e9f;
    for (int k = 0; k < 120; ++k) {
        g.engine.step();
        float n = g.obj("name")->local_scale().x, b = g.obj("playbtn")->local_scale().y;
        name_lo = std::min(name_lo, n), name_hi = std::max(name_hi, n);
        btn_lo = std::min(btn_lo, b), btn_hi = std::max(btn_hi, b);
    }
    // A spread above 0.01 proves that the scale still changes, and the bounds keep it within its
    // limits; 1e-4 allows for float rounding.
    EXPECT_GT(name_hi - name_lo, 0.01f);
    EXPECT_LE(name_hi, 1.1f + 1e-4f);
    EXPECT_GT(btn_hi - btn_lo, 0.01f);
    EXPECT_GE(btn_lo, 5.0f - 1e-4f);
    EXPECT_LE(btn_hi, 5.1f + 1e-4f);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

TEST_F(HomepageTest, BannerIsAskedForOnceOneSecondAfterTheStart) {
    {
        SCOPED_TRACE("with the ads object");
        use(real_homepage());
        Game g(dir);
        g.load("homepage");
        // Runs far past the first second so that a repeated banner request would be counted too.
        g.run_for(10);
        EXPECT_EQ(count_containing(g, "ads", "shown bottom-left"), 1u);
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
    {
        // Without a facade the request is the routine's one error, at 1 s.
        SCOPED_TRACE("without the ads object");
        auto scene = real_homepage();
        drop_ads(scene);
        use(scene);
        Game g(dir);
        g.load("homepage");
        // A negative time means no error yet. If none ever comes, the lower bound below fails.
        double error_time = -1;
        while (g.engine.time() < 5) {
            g.engine.step();
            if (error_time < 0 && g.errors()) error_time = g.engine.time();
        }
        EXPECT_EQ(g.errors(), 1u) << g.error_text();
        EXPECT_GE(error_time, 1.0);
        // Two frames of slack, so the error must fall between 1.0 and about 1.033 seconds.
        EXPECT_LT(error_time, 1.0 + 2.0 / 60);
    }
}

TEST_F(HomepageTest, EyeBlinksHalfASecondOnAndASecondOff) {
    use(real_homepage());
    Game g(dir);
    g.load("homepage");
    auto eye = g.obj("closeeye")->get<engine::SpriteRenderer>();
    const double t0 = g.engine.time();
    std::vector<std::pair<double, bool>> changes;
    bool on = eye->enabled();
    EXPECT_TRUE(on);
    // The last expected change is at 4.5 s and the next would come at 5.0 s, so stopping at 4.6 s
    // gives exactly six changes.
    while (g.engine.time() - t0 < 4.6) {
        g.engine.step();
        if (eye->enabled() != on) {
            on = eye->enabled();
            changes.emplace_back(g.engine.time() - t0, on);
        }
    }
    const std::pair<double, bool> want[] = {{0.5, false}, {1.5, true}, {2.0, false},
                                            {3.0, true},  {3.5, false}, {4.5, true}};
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same k.
    ASSERT_EQ(changes.size(), std::size(want));
    for (size_t k = 0; k < changes.size(); ++k) {
        EXPECT_NEAR(changes[k].first, want[k].first, 3.5 / 60) << k;  // a frame of drift per wait
        EXPECT_EQ(changes[k].second, want[k].second) << k;
    }
}

TEST_F(HomepageTest, TwoPlayPressesLoadTheLoadingSceneOnceThreeSecondsAfterTheFirst) {
    use(real_homepage());
    Game g(dir);
    g.load("homepage");
    g.engine.ui_click(g.obj("play"));
    g.engine.step();
    // Taken after the frame that handles the click, so the three seconds are measured from there.
    const double pressed = g.engine.time();
    g.run_for(1);
    g.engine.ui_click(g.obj("play"));
    g.engine.step();
    EXPECT_EQ(g.count("log", "i m on click"), 2u);
    EXPECT_EQ(g.obj("play particles")->get<engine::ParticleSystem>()->play_count(), 2);
    EXPECT_EQ(g.obj("click")->get<engine::AudioSource>()->play_count(), 2);

    while (g.engine.scene_name() == "homepage" && g.engine.time() < pressed + 5) g.engine.step();
    EXPECT_EQ(g.engine.scene_name(), "LoadingScene");
    // The second press comes about a second later. If it restarted the wait, the load would come
    // near 4 s and miss this window of one and a half frames.
    EXPECT_NEAR(g.engine.time() - pressed, 3.0, 1.5 / 60);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    // A load caused by the second press would be due about one second from now, so two seconds are
    // enough to catch it in the count below.
    g.run_for(2);
    EXPECT_EQ(g.count("scene", "LoadingScene"), 1u);

    // On through the loading scene, with the kept-alive facade, into level 1.
    while (g.engine.scene_name() == "LoadingScene" && g.engine.time() < pressed + 12) g.engine.step();
    EXPECT_EQ(g.engine.scene_name(), "scene1");
    EXPECT_EQ(g.count("log", ".....................Google Interstitial Showed....................."), 1u);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

TEST_F(HomepageTest, StoreAndPrivacyButtonsOpenTheirLinksAndChangeNothingElse) {
    auto scene = real_homepage();
    use(scene);
    std::string store, developer, privacy;
    // The expected links are read from the scene itself, so the test holds whatever addresses the
    // scene carries.
    each_object(scene["objects"], [&](nlohmann::json& o) {
        for (auto& c : o.value("components", nlohmann::json::array())) {
            if (c["type"] == "mainpage") {
                store = c["store_page_url"];
                developer = c["developer_page_url"];
            }
            if (c["type"] == "PrivacyPolicy") privacy = c["privacy_policy_url"];
        }
    });
    Game g(dir);
    g.load("homepage");
    for (const char* button : {"rate", "more games", "privacy policy"}) {
        g.engine.ui_click(g.obj(button));
        g.engine.step();
    }
    // Comparing the whole list checks the order of the clicks as well, and that each button opened
    // exactly one link.
    EXPECT_EQ(g.texts("url"), (std::vector<std::string>{store, developer, privacy}));
    // Longer than the three seconds between a play press and its load, so a button that wrongly
    // started the game would show here.
    g.run_for(4);
    EXPECT_EQ(g.engine.scene_name(), "homepage");
    EXPECT_EQ(g.count("scene", "homepage"), 1u);
    EXPECT_EQ(GameManager::Instance().i, 0);
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

// Without "ch" the start routine ends there: the earlier move ran, the blink and
// the banner never start.
TEST_F(HomepageTest, MissingObjectEndsTheStartRoutineWhereItIsMet) {
    auto scene = real_homepage();
    rename(scene, "ch", "character");
    use(scene);
    Game g(dir);
    g.load("homepage");
    EXPECT_EQ(g.errors(), 1u);
    // The quotes are part of the search, so the message must name exactly "ch" and not a longer
    // name containing it.
    EXPECT_NE(g.error_text().find("\"ch\""), std::string::npos) << g.error_text();
    const float play_x = g.obj("play-botton")->position().x;
    auto eye = g.obj("closeeye")->get<engine::SpriteRenderer>();
    bool always_on = true;
    while (g.engine.time() < 5) {
        g.engine.step();
        // Stays true only if the eye is enabled in every frame; one blink makes it false for good.
        always_on = always_on && eye->enabled();
    }
    EXPECT_TRUE(always_on);
    EXPECT_EQ(g.obj("play-botton")->position(), (engine::Vec3{play_x, -1.64f, 0}));
    EXPECT_EQ(count_containing(g, "ads", "shown bottom-left"), 0u);
    EXPECT_EQ(g.errors(), 1u) << g.error_text();
}

TEST_F(HomepageTest, EveryVisitSetsTheGameStateBackInPlace) {
    use(real_homepage());
    GameManager& gm = GameManager::Instance();
    // A pass through the chain left its marks.
    for (const auto& f : game::state_fields()) {
        // These two belong to LoadingScene: one picks the next scene and the other counts loads.
        // The home page is not expected to clear them.
        if (f.name == "SceneNumber" || f.name == "loadNumber") continue;
        ASSERT_TRUE(f.set(f.name == "is_old_position" ? "1.5,-2,3" : "1")) << f.name;
    }
    gm.i = 13;
    gm.counttool3 = 15;
    gm.woodcount = 21;
    gm.f_is_scaling = 0.25f;
    // Number 0 makes the loading scene go to the home page.
    LoadingScene::SceneNumber = 0;

    // Quarter-second frames fill the five-second bar in about 20 steps. The frame limits below
    // only keep a failed load from looping forever.
    Game g(dir, 0.25f);
    g.load("LoadingScene");
    while (g.engine.scene_name() == "LoadingScene" && g.engine.frame() < 100) g.engine.step();
    ASSERT_EQ(g.engine.scene_name(), "homepage");

    // The same address with cleared fields shows that the state was reset in place, so references
    // held elsewhere stay valid.
    EXPECT_EQ(&GameManager::Instance(), &gm);
    for (const auto& f : game::state_fields()) {
        if (f.name == "SceneNumber" || f.name == "loadNumber") continue;
        EXPECT_EQ(f.get(), f.name == "is_old_position" ? "0,0,0" : "0") << f.name;
    }

    // The second pass goes on as the first did.
    g.steps(2);
    g.engine.ui_click(g.obj("play"));
    while (g.engine.scene_name() != "scene1" && g.engine.frame() < 200) g.engine.step();
    EXPECT_EQ(g.engine.scene_name(), "scene1");
    // One load led to the home page and one to scene1. A total of 2 also shows that the visit in
    // between did not clear the counter.
    EXPECT_EQ(LoadingScene::loadNumber, 2);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

// A second visit meets the copy of the ads object that removes itself; the page
// still starts in full.
TEST_F(HomepageTest, SecondVisitStartsInFull) {
    use(real_homepage());
    Game g(dir);
    g.load("homepage");
    // Two seconds let the first visit's banner appear before the scene is loaded again.
    g.run_for(2);
    g.engine.load_scene("homepage");
    g.engine.step();
    const float play_x = g.obj("play-botton")->position().x;
    EXPECT_TRUE(g.obj("promotion")->active_self());
    g.run_for(1.1);
    EXPECT_EQ(g.obj("play-botton")->position(), (engine::Vec3{play_x, -1.64f, 0}));
    g.run_for(1);  // the banner's load takes a moment
    // The recorded texts cover both visits, so 2 means one banner for each.
    EXPECT_EQ(count_containing(g, "ads", "shown bottom-left"), 2u);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

}  // namespace
