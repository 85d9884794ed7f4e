/*
 * Plays the first network's ads as work queued on the simulation. A load settles at its start
 * whether it fills, and the answer comes after the latency. A show uses up that load and queues
 * the opening, which queues the closing. Events are raised from this queued work, so no handler
 * runs inside load() or show().
 */
#include "adlib/first.hpp"

namespace adlib::first {

namespace {
// The Ref keeps the rewarded video and its handlers between shows; the simulation itself holds an
// ad only while it shows or has queued work.
struct Network {
    explicit Network(Simulation&) {}
    std::string app_id;
    engine::Ref<RewardBasedVideoAd> rewarded;
};
Network& network(engine::Engine& e) { return simulation(e).library<Network>(); }
}  // namespace

void initialize(engine::Engine& e, const std::string& id) { network(e).app_id = id; }
const std::string& app_id(engine::Engine& e) { return network(e).app_id; }

const char* position_name(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
    }
    return "?";
}

// ---- banner ----

BannerView::BannerView(Simulation& sim, std::string unit_id, AdSize size, AdPosition position)
    : AdObject(sim, "first-network banner", std::move(unit_id)), size_(size), position_(position) {}

engine::Ref<BannerView> BannerView::create(engine::Engine& e, std::string unit_id, AdSize size, AdPosition position) {
    return simulation(e).make<BannerView>(std::move(unit_id), size, position);
}

namespace {
// Pixel size of a banner on this screen (smart banners take its width and a height by its height).
std::pair<int, int> banner_pixels(AdSize size, engine::Vec2 screen) {
    int w = size.width < 0 ? static_cast<int>(screen.x) : size.width;
    int h = size.height;
    // A -1 by -1 banner on a 1280x720 screen comes to 1280x50; at a height of 721 it would be 90
    // high.
    if (h < 0) h = screen.y <= 400 ? 32 : (screen.y <= 720 ? 50 : 90);
    return {w, h};
}
}  // namespace

std::string BannerView::size_text() const {
    auto [w, h] = banner_pixels(size_, sim_.engine().screen_size());
    return std::to_string(w) + "x" + std::to_string(h);
}

std::optional<OnScreen> BannerView::on_screen() const {
    if (!visible()) return std::nullopt;
    // Indexed by the value of AdPosition, so the order must follow that enum.
    static constexpr OnScreen::Place places[] = {OnScreen::Place::Top,     OnScreen::Place::Bottom,
                                                 OnScreen::Place::TopLeft, OnScreen::Place::TopRight,
                                                 OnScreen::Place::BottomLeft, OnScreen::Place::BottomRight};
    auto [w, h] = banner_pixels(size_, sim_.engine().screen_size());
    int i = static_cast<int>(position_);
    return OnScreen{i >= 0 && i < 6 ? places[i] : OnScreen::Place::Bottom, w, h};
}

void BannerView::load(const AdRequest& request) {
    request_ = request;
    bool fills = sim_.load_fills(Source::First, nullptr);
    later(sim_.latency(), [this, fills] {
        // When two loads both fill, the second stops here, or the shown line would appear twice.
        if (!fills || loaded_) return;
        loaded_ = true;
        if (!hidden_) sim_.show_line(kind_ + " shown " + position_name(position_) + " " + size_text());
    });
}

void BannerView::hide() {
    // Tested before hidden_ is set, since visible() reads it. Nothing clears hidden_ again.
    if (visible()) sim_.show_line(kind_ + " hidden " + position_name(position_) + " " + size_text());
    hidden_ = true;
}

// ---- interstitials and the rewarded video ----

void FullScreenAd::start_load(const AdRequest& request) {
    request_ = request;
    loading_ = true;
    std::string msg;
    bool fills = sim_.load_fills(Source::First, &msg);
    later(sim_.latency(), [this, fills, msg] {
        // Cleared before the events, so a handler that asks for another load starts one instead of
        // joining the load that just ended.
        loading_ = false;
        if (fills) {
            loaded_ = true;
            on_loaded.raise(sim_.engine(), *this, {});
        } else {
            on_failed_to_load.raise(sim_.engine(), *this, {msg});
        }
    });
}

std::optional<OnScreen> FullScreenAd::on_screen() const {
    if (!open_) return std::nullopt;
    return full_screen();
}

void FullScreenAd::show() {
    if (!loaded_ || open_) return;
    // Used up here, not at the opening, so a second show() in the same frame does nothing.
    loaded_ = false;
    open_ = true;
    later(0, [this] {
        sim_.show_line(kind_ + " opened");
        on_opening.raise(sim_.engine(), *this, {});
        opened();
        later(sim_.show_duration(), [this] {
            // Cleared first so that a closing handler can show an ad loaded meanwhile; the reward
            // goes out before on_closed.
            open_ = false;
            closing();
            sim_.show_line(kind_ + " closed");
            on_closed.raise(sim_.engine(), *this, {});
        });
    });
}

InterstitialAd::InterstitialAd(Simulation& sim, std::string unit_id)
    : FullScreenAd(sim, "first-network interstitial", std::move(unit_id)) {}

engine::Ref<InterstitialAd> InterstitialAd::create(engine::Engine& e, std::string unit_id) {
    return simulation(e).make<InterstitialAd>(std::move(unit_id));
}

RewardBasedVideoAd::RewardBasedVideoAd(Simulation& sim) : FullScreenAd(sim, "first-network video", "") {}

engine::Ref<RewardBasedVideoAd> RewardBasedVideoAd::instance(engine::Engine& e) {
    Network& n = network(e);
    if (!n.rewarded) n.rewarded = simulation(e).make<RewardBasedVideoAd>();
    return n.rewarded;
}

void RewardBasedVideoAd::load(const AdRequest& request, const std::string& unit_id) {
    ++loads_;
    // After a load for "a" and then one for "b" before the result, load_count() is 2 and
    // last_unit_id() stays "a"; the second request is dropped.
    if (is_loading()) return;
    unit_id_ = unit_id;
    start_load(request);
}

// Whether the player watches to the end is settled when the video opens.
void RewardBasedVideoAd::opened() {
    on_started.raise(sim_.engine(), *this, {});
    // Read after on_started, so a handler of that event can still change it; a change later in the
    // video has no effect on its reward.
    watched_to_end_ = sim_.watch_to_end();
}

void RewardBasedVideoAd::closing() {
    if (watched_to_end_) on_rewarded.raise(sim_.engine(), *this, reward());
}

}  // namespace adlib::first
