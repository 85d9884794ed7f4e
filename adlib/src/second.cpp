/*
 * Plays the second network's ads as queued loads and shows whose results reach the game through
 * deliver(). Callbacks are read from the ad's fields when the event comes, so one set after load()
 * is still heard. Disposal needs no cancelling of queued work: later() skips it once disposed_ is
 * set, and on_dispose() only has to take the ad off the screen.
 */
#include "adlib/second.hpp"

namespace adlib::second {

// ---- shared ----

void Ad::dispose() {
    if (disposed_) return;
    on_dispose();
    disposed_ = true;
}

void Ad::deliver(std::string_view event, std::function<void()> cb) const {
    // An ad that was never registered has no owner to lose, so its callbacks are delivered.
    if (registered_ && !owner_) return;  // its scene object is gone
    call_game(event, cb);
}

void Ad::deliver_fail(const std::string& error) const {
    // Tested here because the lambda below is never empty, so the check in call_game() would let
    // an unset did_fail through.
    if (!did_fail) return;
    deliver("did fail", [this, error] { did_fail(error); });
}

void Ad::start_load(const std::function<void()>& on_filled) {
    std::string msg;
    bool fills = sim_.load_fills(Source::Second, &msg);
    // on_filled is copied, as the caller's function is gone by the time this runs.
    later(sim_.latency(), [this, fills, msg, on_filled] {
        if (fills)
            on_filled();
        else
            deliver_fail(msg);
    });
}

// ---- banner ----

AdView::AdView(Simulation& sim, std::string placement_id, AdSize)
    : Ad(sim, "second-network banner", std::move(placement_id)) {}

engine::Ref<AdView> AdView::create(engine::Engine& e, std::string placement_id, AdSize size) {
    return simulation(e).make<AdView>(std::move(placement_id), size);
}

std::string AdView::line(const char* what) const {
    const char* where = wanted_ == AdPosition::Top ? "top" : (wanted_ == AdPosition::Bottom ? "bottom" : "custom");
    return kind_ + " " + what + " " + where + " " + std::to_string(static_cast<int>(sim_.engine().screen_size().x)) +
           "x50";
}

std::optional<OnScreen> AdView::on_screen() const {
    if (!visible_) return std::nullopt;
    // A custom place has no coordinates in this simulation; it shows at the top left.
    OnScreen::Place place = wanted_ == AdPosition::Top      ? OnScreen::Place::Top
                            : wanted_ == AdPosition::Bottom ? OnScreen::Place::Bottom
                                                            : OnScreen::Place::TopLeft;
    return OnScreen{place, static_cast<int>(sim_.engine().screen_size().x), 50};
}

void AdView::load() {
    start_load([this] {
        loaded_ = true;
        deliver("did load", did_load);
        // Custom is the starting value, so a load alone shows nothing. The did load callback may
        // have disposed the ad, hence the second test.
        if (wanted_ != AdPosition::Custom && !disposed_) appear();
    });
}

void AdView::show(AdPosition position) {
    if (disposed_) return;
    if (visible_ && position == wanted_) return;
    // The hidden line must name the old place, so it is written before wanted_ changes: on a
    // screen 1080 wide, Top then Bottom gives "hidden top 1080x50", then "shown bottom 1080x50".
    if (visible_) {
        sim_.show_line(line("hidden"));
        visible_ = false;
    }
    wanted_ = position;
    if (loaded_) appear();
}

void AdView::appear() {
    // A did load callback that calls show() has already made the banner visible when load() gets
    // here.
    if (visible_) return;
    visible_ = true;
    sim_.show_line(line("shown"));
    later(0, [this] { deliver("will log impression", will_log_impression); });
}

void AdView::on_dispose() {
    if (visible_) sim_.show_line(line("hidden"));
    visible_ = false;
}

// ---- interstitials and rewarded videos ----

FullScreenAd::FullScreenAd(Simulation& sim, std::string kind, std::string placement_id)
    : Ad(sim, std::move(kind), std::move(placement_id)) {}

void FullScreenAd::load() {
    start_load([this] {
        loaded_ = true;
        deliver("did load", did_load);
    });
}

bool FullScreenAd::show() {
    if (disposed_ || !loaded_ || open_) return false;
    loaded_ = false;
    open_ = true;
    later(0, [this] {
        sim_.show_line(kind_ + " opened");
        deliver("will log impression", will_log_impression);
        later(sim_.show_duration(), [this] {
            // Cleared before did close, so that callback can show() again if another load has
            // filled.
            open_ = false;
            sim_.show_line(kind_ + " closed");
            deliver("did close", did_close);
        });
    });
    return true;
}

std::optional<OnScreen> FullScreenAd::on_screen() const {
    if (!open_) return std::nullopt;
    return full_screen();
}

// The queued closing is skipped after disposal, so the closed line is written here; did close is
// not called.
void FullScreenAd::on_dispose() {
    if (open_) sim_.show_line(kind_ + " closed");
    open_ = false;
    loaded_ = false;
}

InterstitialAd::InterstitialAd(Simulation& sim, std::string placement_id)
    : FullScreenAd(sim, "second-network interstitial", std::move(placement_id)) {}

engine::Ref<InterstitialAd> InterstitialAd::create(engine::Engine& e, std::string placement_id) {
    return simulation(e).make<InterstitialAd>(std::move(placement_id));
}

RewardedVideoAd::RewardedVideoAd(Simulation& sim, std::string placement_id)
    : FullScreenAd(sim, "second-network video", std::move(placement_id)) {}

engine::Ref<RewardedVideoAd> RewardedVideoAd::create(engine::Engine& e, std::string placement_id) {
    return simulation(e).make<RewardedVideoAd>(std::move(placement_id));
}

}  // namespace adlib::second
