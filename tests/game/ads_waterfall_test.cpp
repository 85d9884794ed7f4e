// The ad manager's rewarded video, second-network banners and the waterfall.
#include "ads_test_support.hpp"

using namespace adstest;

// Exercises interstitials, rewarded videos and banners through the facade and the manager in the
// "ads_basic" scene, and reads the outcome from the log and from the manager's current ad objects.
// The waterfall tries the second network, then the first, then the video-ad service. Timing
// carries most of the checks: a load takes half a second, a shown network ad stays open three
// seconds, and the waterfall asks for a replacement one second after showing. An ad object that
// differs from the one noted earlier means that a new request was made.
TEST_F(AdsTest, InterstitialWaterfallShowsTheFirstReadySource) {
    struct Row {
        bool first, second, video;
        const char* opened;  // nullptr: nothing shown
    } rows[] = {
        {true, true, true, "second-network interstitial opened"},
        {true, false, true, "first-network interstitial opened"},
        {false, true, false, "second-network interstitial opened"},
        {false, false, true, "video-ad service video opened"},
        {false, false, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.opened ? r.opened : "nothing");
        // A fresh engine per row, so no ad, log line or pending reload carries over. The fills
        // follow because they belong to the simulation of the new engine.
        SetUp();
        sim().set_fill("first", r.first);
        sim().set_fill("second", r.second);
        sim().set_fill("video", r.video);
        load("ads_basic");
        advance(1);
        // Both references are taken before the show, so that the comparison after the reload can
        // tell which source was asked again.
        auto inter = AdsManager::current_interstitial();
        auto fb = manager().current_fb_interstitial();
        clear_log();
        facade().Show_Mediation_Interstatial();
        EXPECT_TRUE(texts("log").empty());  // no path writes a line of its own
        frames(1);
        if (r.opened)
            EXPECT_EQ(texts("ads"), std::vector<std::string>{r.opened});
        else
            EXPECT_TRUE(texts("ads").empty());
        advance(1.1);
        // The source shown is asked for again 1 s later; the others are left alone.
        bool fb_shown = r.opened && std::string(r.opened).starts_with("second");
        bool first_shown = r.opened && std::string(r.opened).starts_with("first");
        EXPECT_EQ(!(manager().current_fb_interstitial() == fb), fb_shown);
        if (r.first) {
            EXPECT_EQ(!(AdsManager::current_interstitial() == inter), first_shown);
        }
        // Holds in every row. Without a fill the second network has nothing loaded; with one it
        // was shown, and its replacement, requested at 1 s, is not ready before 1.5 s, while this
        // check runs at about 1.1 s.
        EXPECT_FALSE(manager().fb_interstitial_loaded());
    }
}

TEST_F(AdsTest, SecondNetworkInterstitialShownDirectlyIsReplacedAtOnce) {
    load("ads_basic");
    manager().FB_ShowInterstitial();
    EXPECT_EQ(logs("Interstitial ad loaded."), 0u);
    auto none = manager().current_fb_interstitial();
    advance(1);
    auto fb = manager().current_fb_interstitial();
    // The same object after the early call proves that a show with nothing loaded does not trigger
    // a replacement either.
    EXPECT_TRUE(fb == none);  // nothing had loaded: nothing happened
    manager().FB_ShowInterstitial();
    EXPECT_FALSE(manager().fb_interstitial_loaded());
    // Checked with no frame in between: the direct call swaps the ad within itself, unlike the
    // waterfall, which waits a second.
    EXPECT_FALSE(manager().current_fb_interstitial() == fb);
    frames(1);
    EXPECT_EQ(shown("second-network interstitial opened"), 1u);
    EXPECT_EQ(logs("Interstitial ad logged impression."), 1u);
}

TEST_F(AdsTest, ClosingTheSecondNetworkInterstitialDisposesItsReplacement) {
    load("ads_basic");
    advance(1);
    facade().Show_Mediation_Interstatial();  // reload after 1 s, the ad stays open 3 s
    // The replacement is requested at 1 s and loaded at 1.5 s, so at 2 s it is ready while the
    // first ad is still open.
    advance(2);
    auto replacement = manager().current_fb_interstitial();
    EXPECT_TRUE(manager().fb_interstitial_loaded());
    // At 3.5 s the first ad has closed. Its close handler disposes the current ad, which by now is
    // the replacement.
    advance(1.5);
    EXPECT_EQ(logs("Interstitial ad did close."), 1u);
    EXPECT_TRUE(manager().fb_interstitial_closed());
    EXPECT_TRUE(replacement->disposed());
    // isLoaded still says ready: the next waterfall shows the disposed ad, which does nothing.
    clear_log();
    facade().Show_Mediation_Interstatial();
    frames(1);
    EXPECT_TRUE(texts("ads").empty());
}

TEST_F(AdsTest, VideoAdServiceVideoOnlyWhenItsPlacementIsReady) {
    sim().set_fill("video", false);
    load("ads_basic");
    advance(1);
    facade().Show_Vidora_video_Ad();
    frames(1);
    EXPECT_TRUE(texts("ads").empty());
    // The placement fills by itself once a video is available, so no call to the manager is needed
    // before the second attempt.
    sim().set_fill("video", true);
    advance(1);
    facade().Show_Vidora_video_Ad();
    advance(4);
    // The exact list also shows that the first attempt was dropped and not queued until the
    // placement became ready.
    EXPECT_EQ(texts("ads"), (std::vector<std::string>{"video-ad service video opened", "video-ad service video closed"}));
}

TEST_F(AdsTest, VideoAdServiceUsesTheEditorSetPlacement) {
    sim().set_placements({"video", "other"});
    load("ads_basic");
    // Set after the scene's first frame, so the placement has to be read later than the manager's
    // start.
    manager().placementId = "other";
    advance(1);
    facade().Show_Vidora_video_Ad();
    frames(1);
    EXPECT_EQ(shown("video-ad service video opened"), 1u);
    // The log line does not name the placement, so readiness is the evidence: the one that was
    // shown is used up and the other is still full.
    EXPECT_FALSE(adlib::video::service(e()).is_ready("other"));
    EXPECT_TRUE(adlib::video::service(e()).is_ready("video"));
}

TEST_F(AdsTest, RewardedVideoIsAskedForWithTheChildDirectedTag) {
    load("ads_basic");
    auto& v = *AdsManager::rewardBasedVideo;
    facade().Show_Rewarded_Video();  // not loaded: nothing, and no request either
    EXPECT_EQ(v.load_count(), 0);
    manager().Load_RewardBasedVideo();
    manager().Load_RewardBasedVideo();
    manager().Load_RewardBasedVideo();
    // Counts requests, not loads. Each of the three calls is counted, although they end in one
    // loaded event.
    EXPECT_EQ(v.load_count(), 3);
    EXPECT_EQ(v.last_unit_id(), "rewarded-1");
    ASSERT_TRUE(v.last_request());
    EXPECT_EQ(v.last_request()->child_directed, std::optional<bool>(true));
    // The handlers must be attached once however often a load is asked for; a second copy would
    // double every log line.
    EXPECT_EQ(v.on_loaded.size(), 1u);  // each handler once
    EXPECT_EQ(v.on_left_application.size(), 1u);
    advance(0.6);
    EXPECT_EQ(logs("HandleRewardBasedVideoLoaded event received"), 1u);  // three asks join one load
    EXPECT_TRUE(manager().is_reward_loaded());
}

TEST_F(AdsTest, RewardedVideoShownAndWatchedToTheEndGrantsNothing) {
    load("ads_basic");
    manager().Load_RewardBasedVideo();
    advance(0.6);
    clear_log();
    facade().Show_Rewarded_Video();
    EXPECT_EQ(AdsManager::rewardBasedVideo->load_count(), 2);  // asked again at once
    advance(3.1);
    // The order follows from the times: the video opens at 0 s, the new request made by the show
    // loads at 0.5 s, and the reward and the close come at 3 s. That is why the loaded line stands
    // in the middle.
    EXPECT_EQ(texts("log"), (std::vector<std::string>{
                                "HandleRewardBasedVideoOpened event received",
                                "HandleRewardBasedVideoStarted event received",
                                "HandleRewardBasedVideoLoaded event received",
                                "HandleRewardBasedVideoRewarded event received for 10 coins",
                                "HandleRewardBasedVideoClosed event received",
                            }));
    EXPECT_EQ(texts("ads"), (std::vector<std::string>{"first-network video opened", "first-network video closed"}));
}

TEST_F(AdsTest, RewardedVideoFailureIsAskedForAgainAtOnceEvenOffline) {
    load("ads_basic");
    offline();
    manager().Load_RewardBasedVideo();
    advance(2.05);  // failures at 0.5, 1.0, 1.5, 2.0 s
    size_t failures = logs("HandleRewardBasedVideoFailedToLoad event received with message: network not reachable");
    EXPECT_EQ(failures, 4u);
    // Each failure sends the next request at once, so after four failures a fifth request is in
    // flight: 4 + 1 = 5. The rewarded button differs, as it waits five seconds and stops while
    // offline.
    EXPECT_EQ(AdsManager::rewardBasedVideo->load_count(), static_cast<int>(failures) + 1);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AdsTest, SecondNetworkBannerAtTopOrBottom) {
    struct Row {
        void (AdsManager::*op)();
        const char* line;
    } rows[] = {
        {&AdsManager::FB_Banner_Top, "second-network banner shown top 960x50"},
        {&AdsManager::FB_Banner_Bottom, "second-network banner shown bottom 960x50"},
        {&AdsManager::ShowMediationBanner_Top, "second-network banner shown top 960x50"},
        {&AdsManager::ShowMediationBanner_Bottom, "second-network banner shown bottom 960x50"},
    };
    // The direct calls and the mediation calls must give the same banner, so both pairs share
    // their expected lines.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        SetUp();
        load("ads_basic");
        advance(1);
        clear_log();
        (manager().*r.op)();
        EXPECT_EQ(manager().current_fb_banner()->id(), "fb-banner-1");
        // Half a second for the load and a little to spare. The banner appears by itself once
        // loaded; no separate show call is made.
        advance(0.6);
        EXPECT_EQ(texts("ads"), std::vector<std::string>{r.line});
        EXPECT_EQ(texts("log"), (std::vector<std::string>{"Banner loaded.", "Banner logged impression."}));
    }
}

TEST_F(AdsTest, NewerSecondNetworkBannerReplacesTheOlder) {
    load("ads_basic");
    manager().FB_Banner_Top();
    auto older = manager().current_fb_banner();
    manager().FB_Banner_Bottom();
    // No frame has run between the two calls, so the older banner is disposed while still loading.
    // Its load must then stay silent, which the single "Banner loaded." line confirms.
    EXPECT_TRUE(older->disposed());
    advance(1);
    EXPECT_EQ(texts("ads"), std::vector<std::string>{"second-network banner shown bottom 960x50"});
    EXPECT_EQ(logs("Banner loaded."), 1u);
}

TEST_F(AdsTest, FailedSecondNetworkBannerIsNotRetried) {
    sim().set_fill("second", false);
    load("ads_basic");
    manager().FB_Banner_Top();
    // Long enough to expose a retry: the failure comes at 0.5 s, and a repeat after five seconds
    // would have logged a second one at about 6 s.
    advance(12);
    EXPECT_EQ(logs("Banner failed to load with error: no fill"), 1u);
    EXPECT_TRUE(texts("ads").empty());
}

TEST_F(AdsTest, MediationBannerHidesTheFirstNetworkBannerFirst) {
    struct Row {
        int pos;
        const char* line;  // nullptr: no second-network banner, "Default Mediation Banner" logged
    } rows[] = {
        {OrvandoAds::TopSmart, "second-network banner shown top 960x50"},
        {OrvandoAds::BottomSmart, "second-network banner shown bottom 960x50"},
        {OrvandoAds::TopLeft, nullptr},
        {-3, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pos);
        SetUp();
        load("ads_basic");
        // A first-network banner has to be on screen beforehand, or there would be no hidden line
        // to look for.
        facade().ShowBanner(OrvandoAds::BottomLeft);
        advance(1);
        clear_log();
        facade().Show_Mediation_Banner(OrvandoAds::BannerPosition{r.pos});
        advance(1);
        std::vector<std::string> want{"first-network banner hidden bottom-left 320x50"};
        if (r.line) want.push_back(r.line);
        // Compared in order: the old banner goes before the new one appears. It is hidden even for
        // a position that brings no second-network banner.
        EXPECT_EQ(texts("ads"), want);
        EXPECT_EQ(logs("Default Mediation Banner"), r.line ? 0u : 1u);
        // The reference stays empty for the default positions, so no banner object was created,
        // not just none shown.
        EXPECT_EQ(static_cast<bool>(manager().current_fb_banner()), r.line != nullptr);
    }
}
