/*
 * Loads and shows ads from three libraries for one manager object that outlives scene changes.
 * Start-up initialises the libraries, requests both interstitials and a hidden banner, and fetches
 * the rewarded video without loading it. Ad results come back through callbacks, which write log
 * lines, keep the isLoaded and didClose flags, and schedule or start reloads. Showing an
 * interstitial also arranges its replacement, and ShowMediationInterstatial tries the sources in a
 * fixed order. The methods listed in describe can be reached by name, which the delayed reloads
 * use.
 */
#include "game/ads/AdsManager.hpp"

#include "game/ads/OrvandoAds.hpp"

using adlib::first::AdPosition;
using adlib::first::AdRequest;
using adlib::first::AdSize;

// Static, so these ads belong to the class and not to one manager object. They are empty until
// start fills them, and several methods below use them without a check.
engine::Ref<adlib::first::BannerView> AdsManager::bannerView;
engine::Ref<adlib::first::InterstitialAd> AdsManager::interstitial;
engine::Ref<adlib::first::RewardBasedVideoAd> AdsManager::rewardBasedVideo;
engine::Ref<AdsManager> AdsManager::instance;

// Only a default: placementId is registered as a field in describe.
AdsManager::AdsManager() : placementId("video") {}

// Every state other than NotReachable counts as online. Both interstitial failure handlers ask
// this before they schedule another load.
bool AdsManager::reachable() const { return engine().reachability() != engine::Reachability::NotReachable; }

// ---- start-up ----

void AdsManager::awake() {
    // The first manager wins. A later one, such as the copy in a scene that is loaded again,
    // removes its own game object and returns before it can be kept alive or replace the instance.
    if (instance) {
        engine().destroy(game_object());
        return;
    }
    engine().keep_alive(object());
    instance = self<AdsManager>();
}

// Both libraries are initialised before anything is requested from them. Methods that use the
// static ads rely on this having run.
void AdsManager::start() {
    adlib::first::initialize(engine(), OrvandoAds::app_id);
    adlib::video::service(engine()).initialize(OrvandoAds::vidora_ad_id, false);
    currentDeviceOrientation = engine().orientation();
    Load_Interstitial();
    // Only fetches the object. No rewarded video is requested until Load_RewardBasedVideo is
    // called.
    rewardBasedVideo = adlib::first::RewardBasedVideoAd::instance(engine());
    FB_LoadInterstitial();
    Banner_Default();
}

// ---- first-network interstitial ----

void AdsManager::Load_Interstitial() {
    // Each load makes a new ad object and drops the reference to the previous one, so the handlers
    // have to be attached again every time. They go on before load, so no result can arrive
    // unheard.
    interstitial = adlib::first::InterstitialAd::create(engine(), OrvandoAds::interstatial_id);
    auto me = self<AdsManager>();
    interstitial->on_loaded.add(me, "HandleOnAdLoaded", [this](auto& s, auto& a) { HandleOnAdLoaded(s, a); });
    interstitial->on_failed_to_load.add(me, "HandleOnAdFailedToLoad",
                                        [this](auto& s, auto& a) { HandleOnAdFailedToLoad(s, a); });
    interstitial->on_opening.add(me, "HandleOnAdOpened", [this](auto& s, auto& a) { HandleOnAdOpened(s, a); });
    interstitial->on_closed.add(me, "HandleOnAdClosed", [this](auto& s, auto& a) { HandleOnAdClosed(s, a); });
    interstitial->on_leaving_application.add(me, "HandleOnAdLeavingApplication",
                                             [this](auto& s, auto& a) { HandleOnAdLeavingApplication(s, a); });
    interstitial->load(AdRequest{});
}

void AdsManager::HandleOnAdLoaded(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleAdLoaded event received");
}

// A failed load is tried again after five seconds, and each further failure while online schedules
// the next try.
void AdsManager::HandleOnAdFailedToLoad(const adlib::AdObject&, const adlib::first::AdFailedToLoadEventArgs& args) {
    log("HandleFailedToReceiveAd event received with message: " + args.message);
    // Offline, the reloading ends here for good.
    if (reachable()) invoke("Load_Interstitial", 5.0f);
}

void AdsManager::HandleOnAdOpened(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleAdClosed event received");
}

void AdsManager::HandleOnAdLeavingApplication(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleAdLeavingApplication event received");
}

// Does nothing while no ad is ready. After a show, the reference stays on the shown ad for one
// second, until Load_Interstitial replaces it.
void AdsManager::Show_Admob_Interstatial() {
    if (interstitial->is_loaded()) {
        interstitial->show();
        invoke("Load_Interstitial", 1.0f);
    }
}

// ---- second-network interstitial ----

void AdsManager::FB_LoadInterstitial() {
    // Takes the place of the ad held so far, so the callbacks below are set on the new object each
    // time.
    interstitialAd = adlib::second::InterstitialAd::create(engine(), OrvandoAds::fb_interstatial_id);
    interstitialAd->register_with(game_object());
    auto me = self<AdsManager>();
    // The callbacks capture a reference to the manager and test it first, because the ad may
    // answer after the manager is gone.
    interstitialAd->did_load = [me] {
        if (!me) return;
        me->log("Interstitial ad loaded.");
        // From here the show methods may use the ad; they clear the flag again when they show it.
        // Resetting didClose starts a fresh round for the check in activity_destroyed.
        me->isLoaded = true;
        me->didClose = false;
    };
    interstitialAd->did_fail = [me](const std::string& error) {
        if (!me) return;
        me->log("Interstitial ad failed to load with error: " + error);
        if (me->reachable()) me->invoke("FB_LoadInterstitial", 5.0f);
    };
    interstitialAd->will_log_impression = [me] {
        if (me) me->log("Interstitial ad logged impression.");
    };
    interstitialAd->did_click = [me] {
        if (me) me->log("Interstitial ad clicked.");
    };
    interstitialAd->did_close = [me] {
        if (!me) return;
        me->log("Interstitial ad did close.");
        // Recorded so that activity_destroyed stays silent after a regular close.
        me->didClose = true;
        // Whatever it holds now: after a reload that is the replacement.
        if (me->interstitialAd) me->interstitialAd->dispose();
    };
    // Writes its lines only when no close was seen since the last load. Nothing else happens here:
    // the game is not resumed by this callback.
    interstitialAd->activity_destroyed = [me] {
        if (!me) return;
        if (!me->didClose) {
            me->log("Interstitial activity destroyed without being closed first.");
            me->log("Game should resume.");
        }
    };
    interstitialAd->load();
}

// ---- first-network banners ----

void AdsManager::Banner_Default() {
    // Requests a banner at start-up but keeps it hidden, so bannerView is set before the other
    // banner methods are used.
    bannerView = adlib::first::BannerView::create(engine(), OrvandoAds::banner_id, AdSize::standard(),
                                                  AdPosition::TopLeft);
    bannerView->load(AdRequest{});
    bannerView->hide();
}

// The old banner is hidden, never destroyed.
void AdsManager::place_banner(AdSize size, AdPosition position) {
    // The check covers a call that comes before any banner exists.
    if (bannerView) bannerView->hide();
    bannerView = adlib::first::BannerView::create(engine(), OrvandoAds::banner_id, size, position);
    // Unlike in Banner_Default, no hide follows the load.
    bannerView->load(AdRequest{});
}

// place_banner takes arguments and is not registered in describe; these wrappers without arguments
// are what can be called by name. Each call requests a new banner, even for the place already in
// use.
void AdsManager::Banner_Top_Smart() { place_banner(AdSize::smart(), AdPosition::Top); }
void AdsManager::Banner_Bottom_Smart() { place_banner(AdSize::smart(), AdPosition::Bottom); }
void AdsManager::Banner_Top_Left() { place_banner(AdSize::standard(), AdPosition::TopLeft); }
void AdsManager::Banner_Top_Right() { place_banner(AdSize::standard(), AdPosition::TopRight); }
void AdsManager::Banner_Top_Center() { place_banner(AdSize::standard(), AdPosition::Top); }
void AdsManager::Banner_Bottom_Left() { place_banner(AdSize::standard(), AdPosition::BottomLeft); }
void AdsManager::Banner_Bottom_Center() { place_banner(AdSize::standard(), AdPosition::Bottom); }
void AdsManager::Banner_Bottom_Right() { place_banner(AdSize::standard(), AdPosition::BottomRight); }

// Needs an existing banner, which start provides. Nothing here shows the hidden one again: the
// next placement call creates another.
void AdsManager::Hide_Banner() { bannerView->hide(); }

// The reference stays: later calls find the same, already disposed banner.
void AdsManager::Hide_FB_Banner() {
    // adView is empty until a second-network banner has been asked for.
    if (adView) adView->dispose();
}

// ---- first-network rewarded video ----

void AdsManager::Load_RewardBasedVideo() {
    AdRequest request;
    request.child_directed = true;
    // The handlers may follow the load because the library answers in a later frame. There is one
    // video object, fetched in start, and it is reused for each load, unlike the interstitials.
    rewardBasedVideo->load(request, OrvandoAds::rewarded_id);

    // Each handler goes on at most once, however often this runs.
    auto me = self<AdsManager>();
    auto& v = *rewardBasedVideo;
    v.on_loaded.add(me, "HandleRewardBasedVideoLoaded",
                    [this](auto& s, auto& a) { HandleRewardBasedVideoLoaded(s, a); });
    v.on_failed_to_load.add(me, "HandleRewardBasedVideoFailedToLoad",
                            [this](auto& s, auto& a) { HandleRewardBasedVideoFailedToLoad(s, a); });
    v.on_opening.add(me, "HandleRewardBasedVideoOpened",
                     [this](auto& s, auto& a) { HandleRewardBasedVideoOpened(s, a); });
    v.on_started.add(me, "HandleRewardBasedVideoStarted",
                     [this](auto& s, auto& a) { HandleRewardBasedVideoStarted(s, a); });
    v.on_rewarded.add(me, "HandleRewardBasedVideoRewarded",
                      [this](auto& s, auto& a) { HandleRewardBasedVideoRewarded(s, a); });
    v.on_closed.add(me, "HandleRewardBasedVideoClosed",
                    [this](auto& s, auto& a) { HandleRewardBasedVideoClosed(s, a); });
    v.on_left_application.add(me, "HandleRewardBasedVideoLeftApplication",
                              [this](auto& s, auto& a) { HandleRewardBasedVideoLeftApplication(s, a); });
}

// Shows only a video that is already loaded, and otherwise requests nothing, so
// Load_RewardBasedVideo must have been called before. After a show the next video is requested at
// once.
void AdsManager::Show_Rewarded_Video() {
    if (rewardBasedVideo->is_loaded()) {
        rewardBasedVideo->show();
        Load_RewardBasedVideo();
    }
}

// Valid only after start has fetched the video object.
bool AdsManager::is_reward_loaded() { return rewardBasedVideo->is_loaded(); }

void AdsManager::HandleRewardBasedVideoLoaded(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoLoaded event received");
}

// Differs from the interstitial's failure handler: there is no delay and no check for a
// connection, so every failed answer leads to a new request.
void AdsManager::HandleRewardBasedVideoFailedToLoad(const adlib::AdObject&,
                                                    const adlib::first::AdFailedToLoadEventArgs& args) {
    log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
    Load_RewardBasedVideo();  // at once; the library answers in a later frame
}

void AdsManager::HandleRewardBasedVideoOpened(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoStarted event received");
}

// Nothing is granted.
void AdsManager::HandleRewardBasedVideoRewarded(const adlib::AdObject&, const adlib::first::Reward& args) {
    log(engine::cat("HandleRewardBasedVideoRewarded event received for ", args.amount, " ", args.type));
}

// No reload is needed here, since Show_Rewarded_Video has already asked for the next video.
void AdsManager::HandleRewardBasedVideoClosed(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoClosed event received");
}

void AdsManager::HandleRewardBasedVideoLeftApplication(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoLeftApplication event received");
}

// ---- second-network banners ----

void AdsManager::fb_banner(adlib::second::AdPosition position) {
    // The old banner is disposed before its replacement is made, whereas the first network's
    // banners are only hidden.
    if (adView) adView->dispose();
    adView = adlib::second::AdView::create(engine(), OrvandoAds::fb_banner_id, adlib::second::AdSize::BannerHeight50);
    adView->register_with(game_object());
    currentAdViewPosition = position;
    auto me = self<AdsManager>();
    // The banner is shown from this callback, not by the caller. The position is captured by value
    // because the callback runs after fb_banner has returned.
    adView->did_load = [me, position] {
        if (!me) return;
        me->log("Banner loaded.");
        // The banner it holds now, which may be a newer one.
        if (me->adView) me->adView->show(position);
    };
    adView->did_fail = [me](const std::string& error) {
        if (me) me->log("Banner failed to load with error: " + error);
    };
    adView->will_log_impression = [me] {
        if (me) me->log("Banner logged impression.");
    };
    adView->did_click = [me] {
        if (me) me->log("Banner clicked.");
    };
    // Comes last, when all callbacks are in place.
    adView->load();
}

void AdsManager::FB_Banner_Top() { fb_banner(adlib::second::AdPosition::Top); }
void AdsManager::FB_Banner_Bottom() { fb_banner(adlib::second::AdPosition::Bottom); }
// Despite the different names, these two do the same as the FB_Banner pair, with no fallback to
// another network.
void AdsManager::ShowMediationBanner_Top() { fb_banner(adlib::second::AdPosition::Top); }
void AdsManager::ShowMediationBanner_Bottom() { fb_banner(adlib::second::AdPosition::Bottom); }

// ---- showing interstitials: the waterfall ----

void AdsManager::FB_ShowInterstitial() {
    if (isLoaded) {
        interstitialAd->show();
        // Cleared before the reload, so the flag set by the new ad's did_load cannot be wiped.
        // Until then further calls do nothing.
        isLoaded = false;
        FB_LoadInterstitial();
    }
}

// At most one source is used per call: the second network first, then the first network, then the
// video service. With isLoaded false and the first network's ad ready, that ad is shown and its
// replacement is requested one second later. A source that was passed over is not reloaded from
// here.
void AdsManager::ShowMediationInterstatial() {
    if (isLoaded) {
        interstitialAd->show();
        // A second call during the one-second wait therefore falls through to the first network.
        isLoaded = false;
        invoke("FB_LoadInterstitial", 1.0f);
    } else if (interstitial->is_loaded()) {
        interstitial->show();
        invoke("Load_Interstitial", 1.0f);
    } else {
        Show_Vidora_Video_Ad();
    }
}

void AdsManager::Show_Vidora_Video_Ad() {
    if (adlib::video::service(engine()).is_ready(placementId)) ShowAdWhenReady();
}

void AdsManager::ShowAdWhenReady() {
    auto& service = adlib::video::service(engine());
    // Checked again although Show_Vidora_Video_Ad has just done so, because this method is
    // registered too and can be called directly.
    if (!service.is_ready(placementId)) return;
    auto content = service.placement_content(placementId);
    // A placement can be ready and still hold no content, or content that is not an ad; then
    // nothing is shown.
    if (content && content->shows_ad()) content->show();
}

// ---- registration ----

void AdsManager::describe(engine::ScriptClass<AdsManager>& c) {
    // The strings are the names used for calls by name. Load_Interstitial and FB_LoadInterstitial
    // also appear as text in the invoke calls above, so a rename has to change both places. The
    // event handlers, is_reward_loaded and the two helpers that take arguments are not registered.
    c.field("placementId", &AdsManager::placementId)
        .method("Load_Interstitial", &AdsManager::Load_Interstitial)
        .method("Show_Admob_Interstatial", &AdsManager::Show_Admob_Interstatial)
        .method("Banner_Default", &AdsManager::Banner_Default)
        .method("Banner_Top_Smart", &AdsManager::Banner_Top_Smart)
        .method("Banner_Bottom_Smart", &AdsManager::Banner_Bottom_Smart)
        .method("Banner_Top_Left", &AdsManager::Banner_Top_Left)
        .method("Banner_Top_Right", &AdsManager::Banner_Top_Right)
        .method("Banner_Top_Center", &AdsManager::Banner_Top_Center)
        .method("Banner_Bottom_Left", &AdsManager::Banner_Bottom_Left)
        .method("Banner_Bottom_Center", &AdsManager::Banner_Bottom_Center)
        .method("Banner_Bottom_Right", &AdsManager::Banner_Bottom_Right)
        .method("Hide_Banner", &AdsManager::Hide_Banner)
        .method("Hide_FB_Banner", &AdsManager::Hide_FB_Banner)
        .method("FB_LoadInterstitial", &AdsManager::FB_LoadInterstitial)
        .method("Load_RewardBasedVideo", &AdsManager::Load_RewardBasedVideo)
        .method("Show_Rewarded_Video", &AdsManager::Show_Rewarded_Video)
        .method("FB_Banner_Top", &AdsManager::FB_Banner_Top)
        .method("FB_Banner_Bottom", &AdsManager::FB_Banner_Bottom)
        .method("ShowMediationBanner_Top", &AdsManager::ShowMediationBanner_Top)
        .method("ShowMediationBanner_Bottom", &AdsManager::ShowMediationBanner_Bottom)
        .method("FB_ShowInterstitial", &AdsManager::FB_ShowInterstitial)
        .method("ShowMediationInterstatial", &AdsManager::ShowMediationInterstatial)
        .method("Show_Vidora_Video_Ad", &AdsManager::Show_Vidora_Video_Ad)
        .method("ShowAdWhenReady", &AdsManager::ShowAdWhenReady);
}
