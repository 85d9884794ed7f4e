// The rewarded-video button: initialisation, pressable state, click waterfall.
#include "ads_test_support.hpp"

using namespace adstest;

// Drives the rewarded button of the "ads_button" scene through simulated networks, clicks and game
// time, then judges it by its pressable state, its colour and the log. A test sets the fills
// first, loads the scene, and lets about two seconds pass: one until the button initialises, half
// a second for a load. A click is followed by two frames so that its effects reach the log. The
// button shares one first-network video with the ad manager, so the request count covers both of
// them.
class ButtonTest : public AdsTest {
protected:
    engine::Ref<engine::SceneObject> button_object() { return e().find("rewarded video"); }
    Orvando_Rewarded_Canvas& button() { return *button_object()->get<Orvando_Rewarded_Canvas>(); }
    bool pressable() { return button_object()->get<engine::Button>()->interactable; }
    engine::Color color() { return button_object()->get<engine::Image>()->color; }
    void click() {
        e().ui_click(button_object());
        frames(2);
    }
    void fills(bool first, bool second, bool video) {
        sim().set_fill("first", first);
        sim().set_fill("second", second);
        sim().set_fill("video", video);
    }
    int requests() { return AdsManager::rewardBasedVideo->load_count(); }
};

TEST_F(ButtonTest, InitialisesOneSecondAfterItsStart) {
    fills(false, false, false);
    load("ads_button");
    // The two advances bracket the one-second delay: at 0.9 s nothing has been touched or
    // requested, at 1.1 s everything has.
    advance(0.9);
    EXPECT_FALSE(button().initialized());
    EXPECT_TRUE(pressable());  // left as the scene set it
    EXPECT_EQ(color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(requests(), 0);
    advance(0.2);
    EXPECT_TRUE(button().initialized());
    EXPECT_EQ(requests(), 1);
    auto& v = *AdsManager::rewardBasedVideo;
    EXPECT_EQ(v.last_unit_id(), "rewarded-1");
    ASSERT_TRUE(v.last_request());
    // The manager's request for the same shared video sets this tag to true, so the field tells
    // which of the two asked last.
    EXPECT_FALSE(v.last_request()->child_directed);  // a plain request
    EXPECT_EQ(button().current_fb_video()->id(), "fb-rewarded-1");
    EXPECT_FALSE(pressable());
    EXPECT_EQ(color(), (engine::Color{1, 1, 1, 0.6f}));
}

TEST_F(ButtonTest, PressableAsSoonAsOneSourceIsReady) {
    fills(false, false, false);
    load("ads_button");
    advance(3);
    EXPECT_FALSE(pressable());
    EXPECT_FALSE(button().is_Video_Loaded());
    sim().set_fill("video", true);  // the service's placement loads on its own
    bool seen = false;
    // Steps one frame at a time to catch the very frame of the change. Alpha must stay 0.6 while
    // the button is not pressable and be 1.0 in the frame it becomes so, which ties colour and
    // state together. The limit of 120 frames keeps a button that stays grey from hanging the
    // test.
    for (int i = 0; i < 120 && !seen; ++i) {
        frames(1);
        seen = pressable();
        if (!seen) {
            EXPECT_EQ(color().a, 0.6f);
        }
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(color(), (engine::Color{1, 1, 1, 1.0f}));
    EXPECT_TRUE(button().is_Video_Loaded());
}

TEST_F(ButtonTest, ClickShowsTheVideoOfTheFirstReadySource) {
    struct Row {
        bool first, second, video;
        const char* opened;
    } rows[] = {
        {true, true, true, "second-network video opened"},
        {true, false, true, "first-network video opened"},
        {false, true, false, "second-network video opened"},
        {false, false, true, "video-ad service video opened"},
        {false, false, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.opened ? r.opened : "nothing");
        // Each row gets a new engine and cleared statics. The simulation is reached through the
        // engine, so the fills have to be set after this call, and before the scene starts asking
        // for ads.
        SetUp();
        fills(r.first, r.second, r.video);
        load("ads_button");
        advance(2);
        EXPECT_EQ(pressable(), r.opened != nullptr);
        clear_log();
        click();
        if (r.opened)
            EXPECT_EQ(texts("ads"), std::vector<std::string>{r.opened});
        else
            EXPECT_TRUE(texts("ads").empty());
        EXPECT_EQ(errors(), 0u);
    }
}

TEST_F(ButtonTest, SecondNetworkVideoShownIsAskedForAgainFiveSecondsLater) {
    load("ads_button");
    advance(2);
    // Kept for comparison: a reload puts a new object in place of the current one, so a changed
    // reference is the sign that it has happened.
    auto shown_video = button().current_fb_video();
    click();
    EXPECT_FALSE(button().fb_video_loaded());
    EXPECT_EQ(logs("RewardedVideo ad logged impression."), 1u);
    advance(4.8);
    EXPECT_TRUE(button().current_fb_video() == shown_video);
    advance(0.3);
    EXPECT_FALSE(button().current_fb_video() == shown_video);
    EXPECT_EQ(logs("Rewarded video ad did close."), 1u);  // after 3 s, before the reload
    EXPECT_FALSE(button().current_fb_video()->disposed());
    // The new request went out at 5 s and takes half a second, so at about 5.7 s the replacement
    // is loaded.
    advance(0.6);
    EXPECT_TRUE(button().fb_video_loaded());
}

TEST_F(ButtonTest, SecondNetworkVideoWatchedLongerThanTheReloadDisposesTheReplacement) {
    sim().set_show_duration(6);
    fills(false, true, false);
    load("ads_button");
    advance(2);
    auto shown_video = button().current_fb_video();
    click();
    advance(5.7);  // replaced at 5 s, replacement loaded at 5.5 s
    auto replacement = button().current_fb_video();
    EXPECT_FALSE(replacement == shown_video);
    EXPECT_TRUE(button().fb_video_loaded());
    EXPECT_EQ(logs("Rewarded video ad did close."), 0u);
    // Now about 6.2 s after the click, past the close at 6 s. The close disposes whichever video
    // is current at that moment, and since 5 s that has been the replacement, not the one that was
    // watched.
    advance(0.5);
    EXPECT_EQ(logs("Rewarded video ad did close."), 1u);
    EXPECT_TRUE(replacement->disposed());
    EXPECT_FALSE(shown_video->disposed());
    // isLoaded still claims a video: the next click shows the disposed one, which does nothing.
    clear_log();
    click();
    EXPECT_TRUE(texts("ads").empty());
    EXPECT_FALSE(button().fb_video_loaded());
}

TEST_F(ButtonTest, FirstNetworkVideoWatchedToTheEndAsksAgainOneSecondLater) {
    for (bool to_end : {true, false}) {
        SCOPED_TRACE(to_end);
        SetUp();
        sim().set_watch_to_end(to_end);
        fills(true, false, false);
        load("ads_button");
        advance(2);
        click();
        EXPECT_EQ(requests(), 1);  // the click asks for nothing new
        advance(3.05);             // closed at 3 s after the open
        EXPECT_EQ(logs("HandleRewardBasedVideoClosed event received"), 1u);
        // The manager has not been asked to load here, so its handlers cannot add a reward line.
        // The button writes none itself, even when the video is watched to the end.
        for (auto& line : texts("log")) EXPECT_EQ(line.find("Rewarded event"), std::string::npos);
        // With the close at 3 s, this point is about 3.95 s and the next about 4.15 s, on either
        // side of the request due at 4 s. The five further seconds show that it is not repeated,
        // and that a video left early leads to no request at all.
        advance(0.9);
        EXPECT_EQ(requests(), 1);
        advance(0.2);
        EXPECT_EQ(requests(), to_end ? 2 : 1);
        advance(5);
        EXPECT_EQ(requests(), to_end ? 2 : 1);
    }
}

TEST_F(ButtonTest, AdManagerAndButtonBothHearTheSharedVideo) {
    fills(true, false, false);
    load("ads_button");
    manager().Load_RewardBasedVideo();
    advance(2);
    clear_log();
    click();
    advance(3.1);
    // Both classes write the same text for these events, so two lines mean that each handler ran
    // once.
    EXPECT_EQ(logs("HandleRewardBasedVideoOpened event received"), 2u);
    EXPECT_EQ(logs("HandleRewardBasedVideoStarted event received"), 2u);
    EXPECT_EQ(logs("HandleRewardBasedVideoClosed event received"), 2u);
    EXPECT_EQ(logs("HandleRewardBasedVideoRewarded event received for 10 coins"), 1u);  // the manager's
}

TEST_F(ButtonTest, ClickBeforeInitialisationEndsWithAnError) {
    load("ads_button");
    // The scene has run a single frame, so this click falls well inside the one-second delay.
    click();
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(texts("ads").empty());
}

TEST_F(ButtonTest, FailedLoadsAreRetriedEveryFiveSecondsOnlyWhileReachable) {
    struct Row {
        bool reachable;
        const char* reason;
        size_t failures;  // in 13 s: at 1.5 s, then every 5.5 s while reachable
    } rows[] = {{true, "no fill", 3}, {false, "network not reachable", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        SetUp();
        fills(false, false, false);
        if (!r.reachable) offline();
        load("ads_button");
        // Worked through for the reachable row: initialised at 1 s, failed at 1.5 s, then a 5 s
        // wait and a 0.5 s load give failures at 7.0 s and 12.5 s. The next would come at 18 s,
        // outside the 13 s. Both networks keep this rhythm.
        advance(13);
        EXPECT_EQ(logs(std::string("HandleRewardBasedVideoFailedToLoad event received with message: ") + r.reason),
                  r.failures);
        EXPECT_EQ(logs(std::string("RewardedVideo ad failed to load with error: ") + r.reason), r.failures);
    }
}

TEST_F(ButtonTest, HandlersOfADestroyedButtonDoNotAct) {
    load("ads_button");
    advance(1.1);  // initialised, both loads in flight
    e().destroy(button_object());
    manager().Load_RewardBasedVideo();
    advance(1);
    EXPECT_EQ(logs("HandleRewardBasedVideoLoaded event received"), 1u);  // the manager's load joined the one in flight
    EXPECT_EQ(logs("RewardedVideo ad loaded."), 0u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(ButtonTest, ShowingASecondNetworkVideoWithNothingLoadedOnlyLogs) {
    fills(true, false, true);
    load("ads_button");
    advance(2);
    clear_log();
    // Called directly, this skips the waterfall: the two other sources are ready, yet neither
    // steps in.
    button().Show_FB_RewardedVideo();
    frames(1);
    EXPECT_EQ(texts("log"), std::vector<std::string>{"Ad not loaded. Click load to request an ad."});
    EXPECT_TRUE(texts("ads").empty());
}
