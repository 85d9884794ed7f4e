/*
 * Keeps a button in step with three video sources: the shared first-network video, a
 * second-network video that is created anew for each load, and the video service. One second after
 * start, Initialize_Things attaches the handlers, sends the first requests and lets update begin
 * its work. From then on update polls the sources each frame, and a click goes through
 * Show_Mediation_Rewarded_Ad. Reloads are scheduled with invoke, by method name. The ad references
 * are empty before the setup, so the methods that query or show a video must not run earlier.
 */
#include "game/ads/Orvando_Rewarded_Canvas.hpp"

#include "game/ads/OrvandoAds.hpp"

// The placement asked for in the video service; the readiness checks and the fetch of the content
// must use the same name.
Orvando_Rewarded_Canvas::Orvando_Rewarded_Canvas() : placementId("rewardedVideo") {}

bool Orvando_Rewarded_Canvas::reachable() const {
    return engine().reachability() != engine::Reachability::NotReachable;
}

// OrvandoAds::awake must have run before the second is over, because the setup reads its static
// identifiers.
void Orvando_Rewarded_Canvas::start() { invoke("Initialize_Things", 1.0f); }

void Orvando_Rewarded_Canvas::Initialize_Things() {
    rewardBasedVideo = adlib::first::RewardBasedVideoAd::instance(engine());
    // Never taken off again: the shared object outlives the button, and the
    // library skips handlers of a button that is gone.
    auto me = self<Orvando_Rewarded_Canvas>();
    // Each handler is added with me as its owner. The lambdas capture a plain this and rely on the
    // library checking that owner before it calls them.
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
    // Requested after the handlers are attached, so that an early result still finds them.
    RequestRewardBasedVideo();
    Load_FB_RewardedVideo();
    // Set last: update calls is_Video_Loaded, which dereferences rewardBasedVideo and would fail
    // on an empty reference.
    is_initialzed = true;
}

// A plain request: unlike the ad manager's, no child-directed tag.
void Orvando_Rewarded_Canvas::RequestRewardBasedVideo() {
    // The identifier is read on each call, so a retry uses the one published most recently.
    rewardBasedVideo->load(adlib::first::AdRequest{}, OrvandoAds::rewarded_id);
    has_requested = true;
}

// Builds a new ad object for each load and drops the reference to the one before. The callbacks
// hold me, not this, and test it first, because an ad can report after the button is gone.
void Orvando_Rewarded_Canvas::Load_FB_RewardedVideo() {
    rewardedVideoAd = adlib::second::RewardedVideoAd::create(engine(), OrvandoAds::fb_rewarded_id);
    rewardedVideoAd->register_with(game_object());
    auto me = self<Orvando_Rewarded_Canvas>();
    rewardedVideoAd->did_load = [me] {
        if (!me) return;
        me->log("RewardedVideo ad loaded.");
        // The flag belongs to the button, not to the ad object, and is what update and the click
        // read.
        me->isLoaded = true;
    };
    rewardedVideoAd->did_fail = [me](const std::string& error) {
        if (!me) return;
        me->log("RewardedVideo ad failed to load with error: " + error);
        // Waits five seconds between attempts, so a failing source is not asked in a tight loop.
        // Without a network no retry is scheduled here.
        if (me->reachable()) me->invoke("Load_FB_RewardedVideo", 5.0f);
    };
    rewardedVideoAd->will_log_impression = [me] {
        if (me) me->log("RewardedVideo ad logged impression.");
    };
    rewardedVideoAd->did_click = [me] {
        if (me) me->log("RewardedVideo ad clicked.");
    };
    rewardedVideoAd->did_close = [me] {
        if (!me) return;
        me->log("Rewarded video ad did close.");
        // Whatever it holds now: after the 5 s reload that is the replacement.
        if (me->rewardedVideoAd) me->rewardedVideoAd->dispose();
    };
    // Comes after the callbacks are set, so a load that ends at once is still noticed.
    rewardedVideoAd->load();
}

void Orvando_Rewarded_Canvas::Show_FB_RewardedVideo() {
    if (isLoaded) {
        rewardedVideoAd->show();
        // Lowered right after the show, so a second click cannot show the same video again. This
        // source counts as not ready until the load scheduled below reports success.
        isLoaded = false;
        invoke("Load_FB_RewardedVideo", 5.0f);
    } else {
        log("Ad not loaded. Click load to request an ad.");
    }
}

// One ready source is enough, so the order of the checks does not affect the result. The order in
// which videos are shown is set in Show_Mediation_Rewarded_Ad.
bool Orvando_Rewarded_Canvas::is_Video_Loaded() {
    if (rewardBasedVideo->is_loaded()) return true;
    if (adlib::video::service(engine()).is_ready(placementId)) return true;
    return isLoaded;
}

void Orvando_Rewarded_Canvas::update() {
    if (!is_initialzed) return;
    auto button = get<engine::Button>();
    button->interactable = is_Video_Loaded();
    auto image = get<engine::Image>();
    // Only the alpha changes: 1.0 while the button can be pressed, 0.6 while it cannot.
    image->color = {1, 1, 1, button->interactable ? 1.0f : 0.6f};
    if (admob_reward) {
        // Cleared before the request is scheduled; otherwise every following frame would schedule
        // another one for the same reward.
        admob_reward = false;
        invoke("RequestRewardBasedVideo", 1.0f);
    }
}

// Shows at most one video per click: second network first, then the first network, then the video
// service. If the first network and the service are both ready but isLoaded is false, the first
// network's video plays. With no source ready the click does nothing.
void Orvando_Rewarded_Canvas::Show_Mediation_Rewarded_Ad() {
    if (isLoaded) {
        Show_FB_RewardedVideo();
    } else if (rewardBasedVideo->is_loaded()) {
        rewardBasedVideo->show();
    } else if (adlib::video::service(engine()).is_ready(placementId)) {
        start_routine(WaitForAd());
    }
}

// Checks readiness once per frame without blocking the game. The caller has just seen the
// placement ready, so normally the wait ends at once.
engine::Routine Orvando_Rewarded_Canvas::WaitForAd() {
    while (!adlib::video::service(engine()).is_ready(placementId)) co_await engine::next_frame();
    auto content = adlib::video::service(engine()).placement_content(placementId);
    // The content can be empty or of a kind that shows no ad; the routine then ends without
    // showing anything.
    if (content && content->shows_ad()) {
        auto me = self<Orvando_Rewarded_Canvas>();
        content->show(me, [me](adlib::video::ShowResult result) {
            if (me) me->AdFinished(result);
        });
    }
}

void Orvando_Rewarded_Canvas::AdFinished(adlib::video::ShowResult) {}

// Only logs, because update asks the ad object itself whether it is loaded.
void Orvando_Rewarded_Canvas::HandleRewardBasedVideoLoaded(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoLoaded event received");
}

void Orvando_Rewarded_Canvas::HandleRewardBasedVideoFailedToLoad(const adlib::AdObject&,
                                                                 const adlib::first::AdFailedToLoadEventArgs& args) {
    log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
    // The retry loads into the same shared object, so the handlers stay attached and need not be
    // added again.
    if (reachable()) invoke("RequestRewardBasedVideo", 5.0f);
}

void Orvando_Rewarded_Canvas::HandleRewardBasedVideoOpened(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoOpened event received");
}

void Orvando_Rewarded_Canvas::HandleRewardBasedVideoStarted(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoStarted event received");
}

// Nothing is granted; the next frame asks for a new video.
void Orvando_Rewarded_Canvas::HandleRewardBasedVideoRewarded(const adlib::AdObject&, const adlib::first::Reward&) {
    admob_reward = true;
}

void Orvando_Rewarded_Canvas::HandleRewardBasedVideoClosed(const adlib::AdObject&, const adlib::EventArgs&) {
    log("HandleRewardBasedVideoClosed event received");
}

void Orvando_Rewarded_Canvas::HandleRewardBasedVideoLeftApplication(const adlib::AdObject&,
                                                                    const adlib::EventArgs&) {
    log("HandleRewardBasedVideoLeftApplication event received");
}

void Orvando_Rewarded_Canvas::describe(engine::ScriptClass<Orvando_Rewarded_Canvas>& c) {
    // The names passed to invoke in this class, Initialize_Things, Load_FB_RewardedVideo and
    // RequestRewardBasedVideo, are all in this list. Change a name here and in its invoke calls
    // together.
    c.method("Show_Mediation_Rewarded_Ad", &Orvando_Rewarded_Canvas::Show_Mediation_Rewarded_Ad)
        .method("Load_FB_RewardedVideo", &Orvando_Rewarded_Canvas::Load_FB_RewardedVideo)
        .method("Show_FB_RewardedVideo", &Orvando_Rewarded_Canvas::Show_FB_RewardedVideo)
        .method("Initialize_Things", &Orvando_Rewarded_Canvas::Initialize_Things)
        .method("RequestRewardBasedVideo", &Orvando_Rewarded_Canvas::RequestRewardBasedVideo);
}
