#pragma once
// The video-ad service: placements that load by themselves once the service is
// initialised, each with one content object that shows a video.
#include <functional>
#include <map>
#include <string>

#include "adlib/ad_object.hpp"

namespace adlib::video {

enum class ShowResult { Failed, Skipped, Finished };

class Service;

class PlacementContent : public AdObject {
public:
    PlacementContent(Simulation& sim, Service& service, std::string placement);

    // Whether this content is the kind that shows an ad (all simulated placements are).
    bool shows_ad() const { return true; }
    std::optional<OnScreen> on_screen() const override;
    void show();
    // The callback hears the result once the video closes, while `owner` lives.
    void show(const engine::Ref<engine::Component>& owner, std::function<void(ShowResult)> finished);

private:
    Service& service_;
};

class Service {
public:
    explicit Service(Simulation& sim);

    void initialize(const std::string& game_id, bool test_mode);
    bool is_initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }

    bool is_ready(const std::string& placement) const;
    // Empty for a placement the service does not have.
    engine::Ref<PlacementContent> placement_content(const std::string& placement) const;

private:
    friend class PlacementContent;
    struct Placement {
        bool ready = false;
        bool open = false;
        engine::Ref<PlacementContent> content;
    };
    void load(const std::string& placement);
    void show(const std::string& placement, const engine::Ref<engine::Component>& owner,
              std::function<void(ShowResult)> finished, bool with_callback);

    Simulation& sim_;
    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
    std::map<std::string, Placement> placements_;
};

Service& service(engine::Engine& e);

}  // namespace adlib::video
