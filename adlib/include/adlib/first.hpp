#pragma once
// The first ad network: banners, interstitials and one shared rewarded-video
// object per process (per engine here).
#include <optional>
#include <string>

#include "adlib/ad_object.hpp"

namespace adlib::first {

// Records the app id; loads work with or without it.
void initialize(engine::Engine& e, const std::string& app_id);
const std::string& app_id(engine::Engine& e);

struct AdRequest {
    std::optional<bool> child_directed;  // unset: a plain request
};

struct AdSize {
    int width = 320;  // -1: the full width of the screen
    int height = 50;  // -1: chosen by the network
    static AdSize standard() { return {320, 50}; }
    static AdSize smart() { return {-1, -1}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
const char* position_name(AdPosition p);

struct AdFailedToLoadEventArgs {
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Shows itself as soon as it has loaded, unless it has been hidden.
class BannerView : public AdObject {
public:
    BannerView(Simulation& sim, std::string unit_id, AdSize size, AdPosition position);
    static engine::Ref<BannerView> create(engine::Engine& e, std::string unit_id, AdSize size, AdPosition position);

    void load(const AdRequest& request);
    void hide();

    bool loaded() const { return loaded_; }
    bool visible() const { return loaded_ && !hidden_; }
    AdPosition position() const { return position_; }
    // "320x50", or the smart size worked out for this screen.
    std::string size_text() const;
    const std::optional<AdRequest>& last_request() const { return request_; }

private:
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    std::optional<AdRequest> request_;
};

// An interstitial or the rewarded video: loads, opens once per load, closes after the show duration.
class FullScreenAd : public AdObject {
public:
    using AdObject::AdObject;

    Event<> on_loaded;
    Event<AdFailedToLoadEventArgs> on_failed_to_load;
    Event<> on_opening;
    Event<> on_closed;

    bool is_loaded() const { return loaded_; }
    // A load has started and its result has not come yet.
    bool is_loading() const { return loading_; }
    // Opens the ad if it has loaded; it can be shown once.
    void show();

    bool is_open() const { return open_; }
    const std::optional<AdRequest>& last_request() const { return request_; }

protected:
    void start_load(const AdRequest& request);
    // What a kind adds to its show: right after it opens, and just before it closes.
    virtual void opened() {}
    virtual void closing() {}

private:
    bool loaded_ = false;
    bool loading_ = false;
    bool open_ = false;
    std::optional<AdRequest> request_;
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(Simulation& sim, std::string unit_id);
    static engine::Ref<InterstitialAd> create(engine::Engine& e, std::string unit_id);

    Event<> on_leaving_application;

    void load(const AdRequest& request) { start_load(request); }
};

// The one rewarded-video object of the network. Every handler added to it hears
// every event, whoever asked for the load. One load is in flight at a time: a
// load asked for meanwhile joins it, so each load ends in one event.
class RewardBasedVideoAd : public FullScreenAd {
public:
    explicit RewardBasedVideoAd(Simulation& sim);
    static engine::Ref<RewardBasedVideoAd> instance(engine::Engine& e);

    Event<> on_started;
    Event<Reward> on_rewarded;
    Event<> on_left_application;

    void load(const AdRequest& request, const std::string& unit_id);

    const std::string& last_unit_id() const { return unit_id_; }
    // Loads asked for, joined ones included.
    int load_count() const { return loads_; }

    static Reward reward() { return {"coins", 10}; }

private:
    void opened() override;
    void closing() override;
    std::string unit_id_;
    int loads_ = 0;
    bool watched_to_end_ = false;
};

}  // namespace adlib::first
