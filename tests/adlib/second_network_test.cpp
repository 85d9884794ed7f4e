// The second ad network: callbacks, registration with a scene object, disposal.
#include "adlib_test_support.hpp"

using namespace adlibtest;
using adlib::second::AdPosition;
using adlib::second::AdView;

namespace {
// Shared by the callbacks of all ads in a test, which run without a component to write to. It
// outlives a single test, so the fixture empties it in SetUp.
std::vector<std::string> heard;
template <class Ad>
void wire(Ad& ad) {
    ad.did_load = [] { heard.push_back("load"); };
    ad.did_fail = [](const std::string& e) { heard.push_back("fail:" + e); };
    ad.will_log_impression = [] { heard.push_back("impression"); };
    // Wired just where the ad type has such a callback, so one helper serves banners,
    // interstitials and videos alike.
    if constexpr (requires { ad.did_close; }) ad.did_close = [] { heard.push_back("close"); };
}
}  // namespace

class SecondNetworkTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        heard.clear();
    }
};

TEST_F(SecondNetworkTest, InterstitialAndVideoRunTheirCallbacksInOrder) {
    sim().set_show_duration(1);
    auto inter = adlib::second::InterstitialAd::create(e(), "p1");
    auto video = adlib::second::RewardedVideoAd::create(e(), "p2");
    wire(*inter);
    inter->load();
    advance(0.6);
    EXPECT_TRUE(inter->show());
    // The first show used up the load, so a second one is refused through the return value and
    // raises no callback.
    EXPECT_FALSE(inter->show());
    // The interstitial closes before the video is loaded, so the two runs of load, impression and
    // close cannot mix in the shared list.
    advance(1.1);
    wire(*video);
    EXPECT_FALSE(video->show());
    video->load();
    advance(0.6);
    EXPECT_TRUE(video->show());
    advance(1.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"load", "impression", "close", "load", "impression", "close"}));
    EXPECT_EQ(ads_lines(),
              (std::vector<std::string>{"second-network interstitial opened", "second-network interstitial closed",
                                        "second-network video opened", "second-network video closed"}));
}

TEST_F(SecondNetworkTest, FailureCarriesItsReason) {
    sim().set_fill("second", false);
    auto inter = adlib::second::InterstitialAd::create(e(), "p1");
    wire(*inter);
    inter->load();
    offline();
    // A second load on the same object while the first is pending. It does not join the first, and
    // since each outcome is fixed when its load starts, the first reports the missing fill and the
    // second the lost network.
    inter->load();
    advance(0.6);
    EXPECT_EQ(heard, (std::vector<std::string>{"fail:no fill", "fail:network not reachable"}));
}

TEST_F(SecondNetworkTest, DisposedAdsAreInert) {
    auto view = AdView::create(e(), "b", adlib::second::AdSize::BannerHeight50);
    wire(*view);
    view->load();
    // Disposed while its load is still under way, so that result must never reach the callbacks.
    // The later show and the second dispose must do nothing either.
    view->dispose();
    view->show(AdPosition::Top);
    view->dispose();
    auto inter = adlib::second::InterstitialAd::create(e(), "p1");
    wire(*inter);
    inter->load();
    // Lets the interstitial's load arrive before it is disposed, which is why one "load" is
    // expected below.
    advance(0.6);
    inter->dispose();
    EXPECT_FALSE(inter->show());
    advance(2);
    EXPECT_EQ(heard, std::vector<std::string>{"load"});  // only the interstitial's, before it went
    EXPECT_TRUE(ads_lines().empty());
}

TEST_F(SecondNetworkTest, DisposingAnOpenVideoClosesItWithoutCallbacks) {
    auto video = adlib::second::RewardedVideoAd::create(e(), "p2");
    wire(*video);
    video->load();
    advance(0.6);
    video->show();
    // The impression is delivered in a frame after the show, so it needs this one to be heard
    // before the dispose.
    frames(1);
    video->dispose();
    // Longer than the whole show, so a close callback still queued from it would turn up. The log
    // has its closing line, but the callbacks stay silent.
    advance(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"load", "impression"}));
    EXPECT_EQ(ads_lines(), (std::vector<std::string>{"second-network video opened", "second-network video closed"}));
}

TEST_F(SecondNetworkTest, BannerShowsAtTopOrBottomOnceLoaded) {
    auto view = AdView::create(e(), "b", adlib::second::AdSize::BannerHeight50);
    wire(*view);
    view->show(AdPosition::Bottom);  // before the fill: shows when it comes
    view->load();
    EXPECT_TRUE(ads_lines().empty());
    advance(0.6);
    EXPECT_TRUE(view->visible());
    // Moving a visible banner counts as hiding it and showing it anew: the log gets a hidden and a
    // shown line, and a second impression follows.
    view->show(AdPosition::Top);
    // Gives that second impression a frame to arrive in before the dispose.
    frames(1);
    view->dispose();
    EXPECT_EQ(ads_lines(), (std::vector<std::string>{
                               "second-network banner shown bottom 960x50", "second-network banner hidden bottom 960x50",
                               "second-network banner shown top 960x50", "second-network banner hidden top 960x50"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"load", "impression", "impression"}));
}

TEST_F(SecondNetworkTest, CallbacksStopWithTheRegisteredObject) {
    auto holder = e().create_object("holder");
    auto kept = adlib::second::InterstitialAd::create(e(), "p1");
    auto dropped = adlib::second::InterstitialAd::create(e(), "p1");
    auto loose = adlib::second::InterstitialAd::create(e(), "p1");
    auto other = e().create_object("other");
    kept->register_with(other);
    dropped->register_with(holder);
    // Plain pointers will do, since the three Refs above hold the ads to the end of the test. The
    // silence of the dropped one is therefore due to its registration, not to its being freed.
    for (auto* ad : {kept.get(), dropped.get(), loose.get()}) {
        wire(*ad);
        ad->load();
    }
    // Destroyed while all three loads are under way: the results are still to come, and the one
    // registered with this object must lose its callback.
    e().destroy(holder);
    advance(0.6);
    EXPECT_EQ(heard, (std::vector<std::string>{"load", "load"}));  // kept and the unregistered one
}
