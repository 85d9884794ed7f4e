#pragma once
// The second ad network: banners ("ad views"), interstitials and rewarded
// videos. Callbacks are plain functions set on the object; once the scene
// object an ad was registered with is gone, its callbacks are dropped.
#include <functional>
#include <string>

#include "adlib/ad_object.hpp"

namespace adlib::second {

enum class AdSize { BannerHeight50 };
enum class AdPosition { Custom = 0, Top = 1, Bottom = 2 };

// An ad of the second network; what its three kinds share.
class Ad : public AdObject {
public:
    using AdObject::AdObject;
    void register_with(const engine::Ref<engine::SceneObject>& obj) {
        owner_ = obj;
        registered_ = true;
    }
    // Disposed ads do nothing more and raise nothing.
    void dispose();

    std::function<void()> did_load;
    std::function<void(const std::string& error)> did_fail;
    std::function<void()> will_log_impression;
    std::function<void()> did_click;

protected:
    virtual void on_dispose() {}
    void start_load(const std::function<void()>& on_filled);
    void deliver(std::string_view event, std::function<void()> cb) const;
    void deliver_fail(const std::string& error) const;
    engine::Ref<engine::SceneObject> owner_;
    bool registered_ = false;
};

class AdView : public Ad {
public:
    AdView(Simulation& sim, std::string placement_id, AdSize size);
    static engine::Ref<AdView> create(engine::Engine& e, std::string placement_id, AdSize size);

    void load();
    // Shows the banner at the top or bottom; one that has not loaded yet shows when it does.
    void show(AdPosition position);

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    std::optional<OnScreen> on_screen() const override;

private:
    void appear();
    void on_dispose() override;
    std::string line(const char* what) const;
    bool loaded_ = false;
    bool visible_ = false;
    AdPosition wanted_ = AdPosition::Custom;
};

// An interstitial or a rewarded video: loads, shows once per load, closes after the show duration.
class FullScreenAd : public Ad {
public:
    FullScreenAd(Simulation& sim, std::string kind, std::string placement_id);

    std::function<void()> did_close;

    void load();
    bool is_loaded() const { return loaded_; }
    // Opens the ad if it has loaded; false otherwise.
    bool show();
    bool is_open() const { return open_; }
    std::optional<OnScreen> on_screen() const override;

private:
    void on_dispose() override;
    bool loaded_ = false;
    bool open_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(Simulation& sim, std::string placement_id);
    static engine::Ref<InterstitialAd> create(engine::Engine& e, std::string placement_id);

    std::function<void()> activity_destroyed;
};

class RewardedVideoAd : public FullScreenAd {
public:
    RewardedVideoAd(Simulation& sim, std::string placement_id);
    static engine::Ref<RewardedVideoAd> create(engine::Engine& e, std::string placement_id);
};

}  // namespace adlib::second
