// The ads facade and the ad manager: wake-up, start, banners and interstitials.
#include "ads_test_support.hpp"

using namespace adstest;

TEST_F(AdsTest, StaticsAreEmptyUntilAFacadeWakes) {
    for (const std::string* s : {&OrvandoAds::app_id, &OrvandoAds::banner_id, &OrvandoAds::interstatial_id,
                                 &OrvandoAds::rewarded_id, &OrvandoAds::fb_banner_id, &OrvandoAds::fb_interstatial_id,
                                 &OrvandoAds::fb_rewarded_id, &OrvandoAds::vidora_ad_id})
        EXPECT_EQ(*s, "");
    load("ads_basic");
    // The eight identifiers all differ, so a value copied to the wrong static fails here.
    EXPECT_EQ(OrvandoAds::app_id, "app-1");
    EXPECT_EQ(OrvandoAds::banner_id, "banner-1");
    EXPECT_EQ(OrvandoAds::interstatial_id, "inter-1");
    EXPECT_EQ(OrvandoAds::rewarded_id, "rewarded-1");
    EXPECT_EQ(OrvandoAds::fb_banner_id, "fb-banner-1");
    EXPECT_EQ(OrvandoAds::fb_interstatial_id, "fb-inter-1");
    EXPECT_EQ(OrvandoAds::fb_rewarded_id, "fb-rewarded-1");
    EXPECT_EQ(OrvandoAds::vidora_ad_id, "vidora-1");
}

// Checks in two stages: right after the load, which identifiers each source was given, and after a
// second, what came of the requests made at the start.
TEST_F(AdsTest, StartSetsUpEverySourceAndAHiddenBanner) {
    load("ads_basic");
    ASSERT_TRUE(OrvandoAds::instance);
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_EQ(adlib::first::app_id(e()), "app-1");
    auto& video = adlib::video::service(e());
    EXPECT_TRUE(video.is_initialized());
    EXPECT_EQ(video.game_id(), "vidora-1");
    EXPECT_FALSE(video.test_mode());
    EXPECT_TRUE(AdsManager::rewardBasedVideo);
    EXPECT_EQ(AdsManager::rewardBasedVideo->load_count(), 0);  // nothing asked for it here
    EXPECT_EQ(AdsManager::current_interstitial()->id(), "inter-1");
    EXPECT_EQ(manager().current_fb_interstitial()->id(), "fb-inter-1");
    EXPECT_EQ(AdsManager::current_banner()->id(), "banner-1");
    // Long enough for the simulated fills, which take about half a second.
    advance(1);
    EXPECT_EQ(logs("HandleAdLoaded event received"), 1u);
    EXPECT_EQ(logs("Interstitial ad loaded."), 1u);
    EXPECT_TRUE(manager().fb_interstitial_loaded());
    EXPECT_TRUE(AdsManager::current_banner()->loaded());
    EXPECT_TRUE(texts("ads").empty());  // the start-up banner stays hidden
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AdsTest, AdsObjectSurvivesSceneLoads) {
    load("ads_basic");
    // Kept as a raw pointer only to compare identity after the second load.
    auto* first = &facade();
    load("ads_no_manager");  // its facade finds a live one and goes at once
    EXPECT_EQ(&facade(), first);
    EXPECT_TRUE(AdsManager::instance);
    // The facade that goes still wrote its identifiers to the statics on waking, so the surviving
    // one now works with banner-4.
    EXPECT_EQ(OrvandoAds::banner_id, "banner-4");
    EXPECT_EQ(errors(), 0u);
}

// Walks through the placements on one engine, so each row also checks that the banner of the row
// before is hidden. The two smart placements span the width of 960, the others use 320x50.
TEST_F(AdsTest, ShowBannerAsksForTheBannerOfEachPosition) {
    struct Row {
        int pos;
        const char* line;
    } rows[] = {
        {OrvandoAds::TopSmart, "first-network banner shown top 960x50"},
        {OrvandoAds::BottomSmart, "first-network banner shown bottom 960x50"},
        {OrvandoAds::TopLeft, "first-network banner shown top-left 320x50"},
        {OrvandoAds::TopCcenter, "first-network banner shown top 320x50"},
        {OrvandoAds::TopRight, "first-network banner shown top-right 320x50"},
        {OrvandoAds::BottomLeft, "first-network banner shown bottom-left 320x50"},
        {OrvandoAds::BottomRight, "first-network banner shown bottom-right 320x50"},
        {OrvandoAds::BottomCenter, "first-network banner shown bottom 320x50"},
    };
    load("ads_basic");
    advance(1);
    std::string previous;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // Leaves only this row's lines for the comparison below.
        clear_log();
        facade().ShowBanner(static_cast<OrvandoAds::BannerPosition>(r.pos));
        // Just over the half second a fill takes, so the new banner is on screen by now.
        advance(0.6);
        std::vector<std::string> want;
        // "first-network banner shown" is 26 characters long, so the rest is the placement and
        // size, such as " top 960x50". The first row expects no hidden line because the start-up
        // banner was never visible.
        if (!previous.empty()) want.push_back("first-network banner hidden" + previous.substr(26));
        want.push_back(r.line);
        EXPECT_EQ(texts("ads"), want);
        EXPECT_EQ(AdsManager::current_banner()->id(), "banner-1");
        previous = r.line;
    }
}

// No time passes between the two calls, so the first banner is still waiting for its fill when the
// second replaces it. A fill that arrives late must not bring it on screen.
TEST_F(AdsTest, ShowBannerTwiceKeepsTheSecondAsCurrent) {
    load("ads_basic");
    facade().ShowBanner(OrvandoAds::TopLeft);
    auto first = AdsManager::current_banner();
    facade().ShowBanner(OrvandoAds::TopLeft);
    auto second = AdsManager::current_banner();
    EXPECT_FALSE(first == second);
    advance(1);
    EXPECT_FALSE(first->visible());  // hidden before its fill came
    EXPECT_TRUE(second->visible());
    EXPECT_EQ(texts("ads"), std::vector<std::string>{"first-network banner shown top-left 320x50"});

    // Acts on the current banner, which has to be the second one; were the first still current,
    // the visible banner would stay up.
    facade().Hide_Banner();
    EXPECT_FALSE(second->visible());
    EXPECT_EQ(shown("first-network banner hidden top-left 320x50"), 1u);
}

TEST_F(AdsTest, PositionOutsideTheTableOnlyLogsButStillDropsTheSecondNetworkBanner) {
    // One value on each side of the valid placements.
    for (int pos : {8, -1}) {
        SCOPED_TRACE(pos);
        SetUp();
        load("ads_basic");
        facade().ShowBanner(OrvandoAds::BottomLeft);
        manager().ShowMediationBanner_Top();
        advance(1);
        auto fb = manager().current_fb_banner();
        // The second-network banner must be visible beforehand, or its removal would leave no line
        // to check.
        ASSERT_TRUE(fb->visible());
        clear_log();
        // Brace-initialised: any int must be a valid position, not only the eight placements.
        facade().ShowBanner(OrvandoAds::BannerPosition{pos});
        EXPECT_EQ(logs("Default Banner"), 1u);
        // This banner goes although no first-network banner takes its place. Disposing it while
        // visible also hides it, which accounts for the single line expected next.
        EXPECT_TRUE(fb->disposed());
        EXPECT_EQ(texts("ads"), std::vector<std::string>{"second-network banner hidden top 960x50"});
        EXPECT_TRUE(AdsManager::current_banner()->visible());  // the bottom-left banner stays
    }
}

TEST_F(AdsTest, DisposingTheSecondNetworkBannerAgainChangesNothing) {
    load("ads_basic");
    manager().Hide_FB_Banner();  // none yet
    manager().FB_Banner_Bottom();
    advance(1);
    auto fb = manager().current_fb_banner();
    // Both calls and the ShowBanner() after them meet the same banner, since the manager keeps its
    // reference. Only the first may hide it, so the hidden line is counted once.
    facade().Default_Hide_Banner();
    facade().Default_Hide_Banner();
    facade().ShowBanner(OrvandoAds::TopRight);
    EXPECT_TRUE(manager().current_fb_banner() == fb);  // the reference stays
    EXPECT_EQ(shown("second-network banner hidden bottom 960x50"), 1u);
    EXPECT_EQ(errors(), 0u);
}

// Here the copy's facade wakes before its manager, so it writes its identifiers before its object
// goes. The test with the manager first shows the opposite outcome.
TEST_F(AdsTest, SecondAdsObjectWhoseFacadeWakesFirstGoesAtOnce) {
    load("ads_basic");
    auto* first = &facade();
    auto* mgr = &manager();
    auto banner = AdsManager::current_banner();
    load("ads_again");
    EXPECT_EQ(&facade(), first);
    EXPECT_EQ(&manager(), mgr);
    // Its identifiers replaced the first object's in the statics.
    EXPECT_EQ(OrvandoAds::app_id, "app-2");
    EXPECT_EQ(OrvandoAds::banner_id, "banner-2");
    EXPECT_EQ(OrvandoAds::fb_rewarded_id, "fb-rewarded-2");
    int ads_objects = 0;
    // Adds 1 for each object called "ads", so a copy left alive would make the count 2.
    e().walk_all([&](engine::SceneObject& o) { ads_objects += o.name() == "ads"; });
    EXPECT_EQ(ads_objects, 1);
    EXPECT_TRUE(AdsManager::current_banner() == banner);  // untouched: the copy never started

    facade().ShowBanner(OrvandoAds::TopLeft);
    // Changed statics reach only banners made afterwards: the one from the start stayed as it was,
    // and this call builds a new one with banner-2.
    EXPECT_EQ(AdsManager::current_banner()->id(), "banner-2");
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AdsTest, SecondAdsObjectWhoseManagerWakesFirstLeavesTheStatics) {
    load("ads_basic");
    auto* first = &facade();
    load("ads_manager_first");
    EXPECT_EQ(&facade(), first);
    // The copy's manager wakes first and its object goes before the facade can write app-2 style
    // identifiers, so the first object's values remain.
    EXPECT_EQ(OrvandoAds::app_id, "app-1");
    EXPECT_EQ(OrvandoAds::banner_id, "banner-1");
    int ads_objects = 0;
    e().walk_all([&](engine::SceneObject& o) { ads_objects += o.name() == "ads"; });
    EXPECT_EQ(ads_objects, 1);
}

TEST_F(AdsTest, OfflineAtStartTheInterstitialsFailOnceAndAreNeverRetried) {
    offline();
    load("ads_basic");
    // At the pace of the no-fill test, 20 seconds would leave room for three retries at 5.5, 11
    // and 16.5 s, so a count of 1 means that none was made.
    advance(20);
    EXPECT_EQ(logs("HandleFailedToReceiveAd event received with message: network not reachable"), 1u);
    EXPECT_EQ(logs("Interstitial ad failed to load with error: network not reachable"), 1u);
    online();
    advance(10);
    // Coming back online starts no load by itself, so there is still nothing to show.
    facade().Show_Interstatial();
    advance(5);
    EXPECT_TRUE(texts("ads").empty());
    EXPECT_EQ(logs("HandleAdLoaded event received"), 0u);
}

TEST_F(AdsTest, NoFillAsksForANewInterstitialEveryFiveSeconds) {
    sim().set_fill("", false);
    load("ads_basic");
    // Loads at 0, 5.5, 11, 16.5 s (each 0.5 s to fail, then 5 s to ask again).
    const char* first_line = "HandleFailedToReceiveAd event received with message: no fill";
    const char* second_line = "Interstitial ad failed to load with error: no fill";
    advance(0.6);
    EXPECT_EQ(logs(first_line), 1u);
    // Now at 5.9 s: the second load began at 5.5 s and has not failed yet, so the count stays at
    // 1. It fails at 6 s, which the next step passes.
    advance(5.3);
    EXPECT_EQ(logs(first_line), 1u);
    advance(0.3);
    EXPECT_EQ(logs(first_line), 2u);
    EXPECT_EQ(logs(second_line), 2u);
    // Now at 17.2 s: the loads begun at 11 and 16.5 s failed at 11.5 and 17 s, which brings the
    // count to 4.
    advance(11);
    EXPECT_EQ(logs(first_line), 4u);
    EXPECT_EQ(logs(second_line), 4u);
}

TEST_F(AdsTest, ShownInterstitialIsReplacedOneSecondLater) {
    load("ads_basic");
    advance(1);
    auto shown_ad = AdsManager::current_interstitial();
    facade().Show_Interstatial();
    frames(1);
    EXPECT_EQ(shown("first-network interstitial opened"), 1u);
    EXPECT_EQ(logs("HandleAdOpened event received"), 1u);
    // Together with the single frame above this stops just short of one second, so the ad shown is
    // still the current one; the next 0.1 s crosses the limit.
    advance(0.95);
    EXPECT_TRUE(AdsManager::current_interstitial() == shown_ad);
    advance(0.1);
    auto next = AdsManager::current_interstitial();
    EXPECT_FALSE(next == shown_ad);
    // The replacement has only just been requested and its fill needs half a second.
    EXPECT_FALSE(next->is_loaded());
    EXPECT_TRUE(shown_ad->is_open());  // the ad shown may still be on screen
    // Covers both the replacement's fill and the closing of the shown ad, 3 s after it opened. The
    // two loaded lines are one for each ad.
    advance(3);
    EXPECT_EQ(logs("HandleAdClosed event received"), 1u);
    EXPECT_EQ(logs("HandleAdLoaded event received"), 2u);
    EXPECT_TRUE(next->is_loaded());
}

TEST_F(AdsTest, ShowInterstatialWithNothingLoadedTriesNoOtherSource) {
    sim().set_fill("first", false);
    load("ads_basic");
    advance(1);
    // The second network and the video source are both ready, so the empty logs below prove that
    // no fallback was tried and not that none was available.
    ASSERT_TRUE(manager().fb_interstitial_loaded());
    ASSERT_TRUE(adlib::video::service(e()).is_ready("video"));
    clear_log();
    facade().Show_Interstatial();
    advance(2);
    EXPECT_TRUE(texts("ads").empty());
    EXPECT_TRUE(texts("log").empty());
}

TEST_F(AdsTest, SecondNetworkActivityDestroyedSpeaksOnlyIfTheAdWasNotClosed) {
    load("ads_basic");
    advance(1);
    auto fb = manager().current_fb_interstitial();
    ASSERT_TRUE(fb->activity_destroyed);
    // The simulation never tears the activity down; call the callback as the library would.
    clear_log();
    // Nothing has been shown yet, so the ad counts as not closed and both lines are logged.
    fb->activity_destroyed();
    EXPECT_EQ(texts("log"), (std::vector<std::string>{"Interstitial activity destroyed without being closed first.",
                                                      "Game should resume."}));
    manager().FB_ShowInterstitial();
    advance(3.1);  // the replacement loaded at 0.5 s, the shown ad closed at 3 s
    ASSERT_TRUE(manager().fb_interstitial_closed());
    clear_log();
    // `fb` was taken before the show, so this is still the callback of the ad that was shown and
    // not that of its replacement.
    fb->activity_destroyed();
    EXPECT_TRUE(texts("log").empty());
}

// Adding the components in code, with no frame run, gives a state in which the facade is awake but
// start has not happened. A banner placed then is no longer current after the start, so hiding
// cannot reach it.
TEST_F(AdsTest, PlacementBeforeTheStartStaysOnScreenForGood) {
    auto obj = e().create_object("ads");
    obj->add<OrvandoAds>();
    obj->add<AdsManager>();
    ASSERT_TRUE(OrvandoAds::instance);
    facade().ShowBanner(OrvandoAds::TopLeft);  // nothing to hide yet
    auto early = AdsManager::current_banner();
    frames(1);  // start: the hidden start-up banner takes its place
    EXPECT_FALSE(AdsManager::current_banner() == early);
    advance(1);
    EXPECT_TRUE(early->visible());
    // Reaches the start-up banner, which is now current, and so leaves the early one visible.
    facade().Hide_Banner();
    EXPECT_TRUE(early->visible());
    EXPECT_EQ(texts("ads"), std::vector<std::string>{"first-network banner shown top-left 320x50"});
}

TEST_F(AdsTest, CallsThatNeedTheStartFailBeforeIt) {
    auto obj = e().create_object("ads");
    obj->add<OrvandoAds>();
    obj->add<AdsManager>();
    // Each call runs under its own guarded(), so one failure does not keep the others from
    // running. A false result marks a failed call, and the seven calls must leave seven errors.
    for (auto call : std::vector<std::function<void()>>{
             [&] { facade().Hide_Banner(); },
             [&] { facade().Default_Hide_Banner(); },
             [&] { facade().Show_Interstatial(); },
             [&] { facade().Show_Rewarded_Video(); },
             [&] { facade().Show_Mediation_Banner(OrvandoAds::TopSmart); },
             [&] { manager().is_reward_loaded(); },
             [&] { manager().Load_RewardBasedVideo(); },
         })
        EXPECT_FALSE(guarded(call));
    EXPECT_EQ(errors(), 7u);
    EXPECT_FALSE(manager().current_fb_banner());  // the mediation banner was never asked for
}

TEST_F(AdsTest, FacadeWithoutAManagerEndsEachCallWithAnError) {
    load("ads_no_manager");
    EXPECT_FALSE(guarded([&] { facade().ShowBanner(OrvandoAds::TopLeft); }));
    EXPECT_FALSE(guarded([&] { facade().ShowBanner(OrvandoAds::BannerPosition{9}); }));
    EXPECT_FALSE(guarded([&] { facade().Show_Interstatial(); }));
    EXPECT_EQ(errors(), 3u);
    // Position 9 is outside the table, yet the default line is not logged: the call already fails
    // for want of a manager.
    EXPECT_EQ(logs("Default Banner"), 0u);
    EXPECT_TRUE(texts("ads").empty());
}

TEST_F(AdsTest, NoLiveFacadeMakesCallersFail) {
    // Reads the static anew on each call, so the same lambda serves for a reference never set and
    // for one whose facade has been destroyed.
    auto caller = [] { OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft); };
    EXPECT_FALSE(guarded(caller));  // empty
    load("ads_basic");
    e().destroy(facade().game_object());
    // No frame is run after destroy(), so the reference must stop working at once and not at the
    // end of the frame.
    EXPECT_FALSE(guarded(caller));  // destroyed
    EXPECT_EQ(errors(), 2u);
}
