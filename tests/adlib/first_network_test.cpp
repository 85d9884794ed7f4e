// The first ad network: banners, interstitials and the shared rewarded video.
#include "adlib_test_support.hpp"

using namespace adlibtest;
using adlib::first::AdPosition;
using adlib::first::AdRequest;
using adlib::first::AdSize;
using adlib::first::BannerView;

TEST_F(SimTest, BannerShowsWhenFilledAtItsPlaceAndSize) {
    struct Row {
        AdSize size;
        AdPosition pos;
        const char* line;
    } rows[] = {
        {AdSize::standard(), AdPosition::TopLeft, "first-network banner shown top-left 320x50"},
        {AdSize::standard(), AdPosition::BottomRight, "first-network banner shown bottom-right 320x50"},
        {AdSize::smart(), AdPosition::Top, "first-network banner shown top 960x50"},
        {AdSize::smart(), AdPosition::Bottom, "first-network banner shown bottom 960x50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // A banner on the screen stays there after its Ref is gone, so the banners of earlier rows
        // are still up. Clearing the log leaves just this row's line to compare.
        e().log().clear();
        auto b = BannerView::create(e(), "banner", r.size, r.pos);
        b->load(AdRequest{});
        EXPECT_TRUE(ads_lines().empty());
        // The load takes 0.5 s unless a test sets another latency; 0.6 s is past it with a few
        // frames to spare.
        advance(0.6);
        EXPECT_EQ(ads_lines(), std::vector<std::string>{r.line});
        EXPECT_TRUE(b->visible());
    }
}

TEST_F(SimTest, HiddenBannerStaysHiddenWhenTheFillArrives) {
    auto b = BannerView::create(e(), "banner", AdSize::standard(), AdPosition::TopLeft);
    b->load(AdRequest{});
    // Hiding comes before the fill here, so it has to be remembered: the fill still marks the
    // banner as loaded but must not bring it up.
    b->hide();
    advance(1);
    EXPECT_TRUE(ads_lines().empty());
    EXPECT_TRUE(b->loaded());
    EXPECT_FALSE(b->visible());

    auto c = BannerView::create(e(), "banner", AdSize::standard(), AdPosition::BottomLeft);
    c->load(AdRequest{});
    advance(1);
    c->hide();
    // The second hide finds the banner already hidden and adds no second line to the log.
    c->hide();
    EXPECT_EQ(ads_lines(), (std::vector<std::string>{"first-network banner shown bottom-left 320x50",
                                                     "first-network banner hidden bottom-left 320x50"}));
}

TEST_F(SimTest, BannerWithoutFillShowsNothing) {
    sim().set_fill("first", false);
    auto b = BannerView::create(e(), "banner", AdSize::standard(), AdPosition::TopLeft);
    b->load(AdRequest{});
    // Four times the usual latency, so a banner that was merely late would be caught as well.
    advance(2);
    EXPECT_TRUE(ads_lines().empty());
    EXPECT_FALSE(b->loaded());
}

TEST_F(SimTest, InterstitialOpensAndClosesOnceLoaded) {
    sim().set_show_duration(2);
    auto l = listener();
    auto ad = adlib::first::InterstitialAd::create(e(), "unit");
    note(ad->on_opening, l, "opening");
    note(ad->on_closed, l, "closed");
    ad->show();  // not loaded: nothing
    frames(2);
    EXPECT_TRUE(l->heard.empty());
    ad->load(AdRequest{});
    advance(0.6);
    ad->show();
    // The show uses up the load inside the call itself, while the opening event waits for the next
    // frame.
    EXPECT_FALSE(ad->is_loaded());  // one show per load
    EXPECT_TRUE(l->heard.empty());
    frames(1);
    EXPECT_EQ(l->heard, std::vector<std::string>{"opening"});
    // This must neither open a second ad nor start the 2 s over, or the close below would come
    // late.
    ad->show();  // already shown
    // One frame plus 1.9 s is still short of the 2 s show duration; the further 0.2 s goes past
    // it.
    advance(1.9);
    EXPECT_EQ(l->heard.size(), 1u);
    advance(0.2);
    EXPECT_EQ(l->heard, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(ads_lines(), (std::vector<std::string>{"first-network interstitial opened",
                                                     "first-network interstitial closed"}));
}

TEST_F(SimTest, SharedRewardedVideoIsOneObjectHeardByEverySubscriber) {
    auto v = adlib::first::RewardBasedVideoAd::instance(e());
    // Both calls must yield the same object, since handlers added through one Ref have to hear
    // loads started through another.
    EXPECT_TRUE(v == adlib::first::RewardBasedVideoAd::instance(e()));
    auto a = listener("a");
    auto b = listener("b");
    note(v->on_loaded, a, "loaded");
    note(v->on_loaded, b, "loaded");
    AdRequest tagged;
    tagged.child_directed = true;
    v->load(tagged, "unit-b");
    advance(0.6);
    EXPECT_EQ(a->heard, std::vector<std::string>{"loaded"});
    EXPECT_EQ(b->heard, std::vector<std::string>{"loaded"});
    EXPECT_EQ(v->last_unit_id(), "unit-b");
    // Stops the test here when no request was kept, because the next line dereferences it.
    ASSERT_TRUE(v->last_request());
    EXPECT_EQ(v->last_request()->child_directed, std::optional<bool>(true));
}

// Two subscribers that both ask again on a failure, one at once and one later, as the game's do: with one
// load in flight at a time the failures stay one per load, never a growing storm.
TEST_F(SimTest, SharedRewardedVideoHasOneLoadInFlight) {
    sim().set_fill("first", false);
    auto v = adlib::first::RewardBasedVideoAd::instance(e());
    auto now = listener("now");
    auto later = listener("later");
    int failures_now = 0, failures_later = 0;
    // This subscriber asks again inside the failure event, so the next load starts the moment the
    // last one ends and the loads run back to back.
    v->on_failed_to_load.add(now, "again", [&](const adlib::AdObject&, const adlib::first::AdFailedToLoadEventArgs&) {
        ++failures_now;
        v->load(AdRequest{}, "unit");
    });
    v->on_failed_to_load.add(later, "again", [&](const adlib::AdObject&, const adlib::first::AdFailedToLoadEventArgs&) {
        ++failures_later;
        // By the time this delayed request runs, the other subscriber has a load under way, so it
        // joins that one and adds no failure of its own.
        sim().after(5, [&] { v->load(AdRequest{}, "unit"); });
    });
    v->load(AdRequest{}, "unit");
    v->load(AdRequest{}, "other");  // joins the first
    EXPECT_TRUE(v->is_loading());
    // The joining call leaves the unit id of the running load in place.
    EXPECT_EQ(v->last_unit_id(), "unit");
    advance(0.6);
    EXPECT_EQ(failures_now, 1);  // one load, one failure, heard by each subscriber
    EXPECT_EQ(failures_later, 1);
    // Together with the 0.6 s above this makes 60 s, and 60 / 0.5 gives the 120 failures. If the
    // delayed requests started loads of their own, the count would be higher.
    advance(59.4);
    // One failure per latency of 0.5 s, each heard once by each subscriber.
    EXPECT_EQ(failures_now, 120);
    EXPECT_EQ(failures_later, 120);
    EXPECT_EQ(e().log().count("error"), 0u);
}

TEST_F(SimTest, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    for (bool to_end : {true, false}) {
        SCOPED_TRACE(to_end);
        e().log().clear();
        // Set before the show, as it decides whether the simulated viewer stays to the end.
        sim().set_watch_to_end(to_end);
        auto v = adlib::first::RewardBasedVideoAd::instance(e());
        auto l = listener();
        note(v->on_opening, l, "opening");
        note(v->on_started, l, "started");
        note(v->on_rewarded, l, "rewarded");
        note(v->on_closed, l, "closed");
        v->load(AdRequest{}, "unit");
        advance(0.6);
        ASSERT_TRUE(v->is_loaded());
        v->show();
        // Just over the default show duration of 3 s, so the closing event is in the list too.
        advance(3.1);
        std::vector<std::string> want{"opening", "started"};
        // The reward belongs between the start and the close. A video left early has the same
        // events without it, and the log lines are the same both ways.
        if (to_end) want.push_back("rewarded:10 coins");
        want.push_back("closed");
        EXPECT_EQ(l->heard, want);
        EXPECT_EQ(ads_lines(), (std::vector<std::string>{"first-network video opened", "first-network video closed"}));
        // The video is shared by both rounds and keeps its handlers, so the listener of this round
        // is removed before the next one adds its own.
        e().destroy(l->game_object());
    }
}
