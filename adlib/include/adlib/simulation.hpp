#pragma once
// The simulated ad sources and their settings. One Simulation lives beside each
// engine (an engine Service); results and events of every ad object it made are
// delivered in the frame's ad phase, on the main thread, never inside the call
// that asked for them.
//
// Source names (for set_fill and the runner's `fill on|off [SOURCE]`):
//   "first"   the first ad network: banners, interstitials, the shared rewarded video
//   "second"  the second ad network: banners, interstitials, rewarded videos
//   "video"   the video-ad service: its placements
//
// Settings and their defaults:
//   fill           every source fills (on); read when a load starts
//   latency        0.5 s from a load to its result
//   show duration  3 s from an interstitial or video opening to its closing
//   watch to end   on: a rewarded video plays to the end (the first network
//                  rewards, the video-ad service reports "finished"); off: the
//                  player skips it (no reward, "skipped")
//   placements     "video" and "rewardedVideo" exist for the video-ad service
// A load fails with a message when the source does not fill or the engine
// reports no network at the moment the load starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/engine.hpp"

namespace adlib {

class AdObject;

enum class Source { First, Second, Video };

class Simulation : public engine::Service {
public:
    explicit Simulation(engine::Engine& e);
    ~Simulation() override;

    // ---- settings ----
    // Empty source: all sources. False for an unknown source name.
    bool set_fill(std::string_view source, bool on);
    bool fill(Source s) const { return fill_[static_cast<int>(s)]; }
    static std::vector<std::string> sources();
    void set_latency(float seconds) { latency_ = seconds < 0 ? 0.0f : seconds; }
    float latency() const { return latency_; }
    void set_show_duration(float seconds) { show_duration_ = seconds < 0 ? 0.0f : seconds; }
    float show_duration() const { return show_duration_; }
    void set_watch_to_end(bool on) { watch_to_end_ = on; }
    bool watch_to_end() const { return watch_to_end_; }
    void set_placements(std::vector<std::string> names) { placements_ = std::move(names); }
    const std::vector<std::string>& placements() const { return placements_; }

    // ---- used by the libraries ----
    engine::Engine& engine() const { return engine_; }
    bool reachable() const { return engine_.reachability() != engine::Reachability::NotReachable; }
    // Whether a load that starts now fills, and the message of its failure otherwise.
    bool load_fills(Source s, std::string* message) const;
    // A line of what the player sees.
    void show_line(std::string_view text) const { engine_.log().emit("ads", text); }

    // Creates an ad object; callers hold Refs, which keep it. It lives while a Ref holds it, while it is on
    // the screen, or while a result or event of its own is queued; it is freed after that.
    template <class T, class... A>
    engine::Ref<T> make(A&&... args) {
        auto p = std::make_shared<T>(*this, std::forward<A>(args)...);
        objects_.push_back(p);
        return engine::Ref<T>(p);
    }
    // The ad objects alive now, oldest first.
    size_t object_count() const;
    std::vector<std::shared_ptr<AdObject>> objects() const;

    // Runs fn in the first ad phase at least `seconds` from now (never in this call).
    void after(float seconds, std::function<void()> fn);
    size_t pending() const { return queue_.size(); }

    // Per-library state, created on first use.
    template <class S>
    S& library() {
        auto it = libraries_.find(typeid(S));
        if (it == libraries_.end())
            it = libraries_.emplace(typeid(S), std::shared_ptr<void>(std::make_shared<S>(*this))).first;
        return *static_cast<S*>(it->second.get());
    }

    void ads_phase() override;
    // While a full-screen ad is open it takes every press: "ad: " and its kind, as the player sees it.
    std::string screen_cover() const override;

private:
    struct Pending {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };

    engine::Engine& engine_;
    bool fill_[3] = {true, true, true};
    float latency_ = 0.5f;
    float show_duration_ = 3.0f;
    bool watch_to_end_ = true;
    std::vector<std::string> placements_{"video", "rewardedVideo"};

    std::vector<std::weak_ptr<AdObject>> objects_;
    std::vector<std::shared_ptr<AdObject>> on_screen_;  // kept while they show, held or not
    std::vector<Pending> queue_;                        // min-heap on (due, seq)
    uint64_t seq_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> libraries_;
};

// The simulation of this engine (created on first use).
Simulation& simulation(engine::Engine& e);

}  // namespace adlib
