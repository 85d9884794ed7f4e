/*
 * Keeps the placements of the video-ad service stocked: each loads from initialize() on, is used
 * up by a show, and loads again when its video closes. The ready and open flags live in the
 * service, and a content object reaches them by its placement name.
 */
#include "adlib/video.hpp"

namespace adlib::video {

Service& service(engine::Engine& e) { return simulation(e).library<Service>(); }

Service::Service(Simulation& sim) : sim_(sim) {}

void Service::initialize(const std::string& game_id, bool test_mode) {
    if (initialized_) return;
    initialized_ = true;
    game_id_ = game_id;
    test_mode_ = test_mode;
    // Read once: names set after this are not picked up.
    for (const auto& name : sim_.placements()) {
        Placement& p = placements_[name];
        p.content = sim_.make<PlacementContent>(*this, name);
        load(name);
    }
}

// A placement keeps loading until it has a video; a failed load is tried again at once.
void Service::load(const std::string& placement) {
    // If fill is off now and comes on 0.2 s later, the load still fails at 0.5 s and the retry is
    // ready at 1 s.
    bool fills = sim_.load_fills(Source::Video, nullptr);
    sim_.after(sim_.latency(), [this, placement, fills] {
        if (fills)
            placements_[placement].ready = true;
        else
            load(placement);
    });
}

bool Service::is_ready(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second.ready;
}

engine::Ref<PlacementContent> Service::placement_content(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it == placements_.end() ? engine::Ref<PlacementContent>() : it->second.content;
}

void Service::show(const std::string& placement, const engine::Ref<engine::Component>& owner,
                   std::function<void(ShowResult)> finished, bool with_callback) {
    auto report = [this, owner, finished, with_callback](ShowResult r) {
        // The owner is tested when the result comes, not when the show was asked for.
        if (!with_callback || !finished || !owner) return;
        sim_.engine().guard("video-ad service finish callback", [&] { finished(r); });
    };
    Placement& p = placements_[placement];
    if (!p.ready || p.open) {
        // Queued so that the callback never runs inside show().
        sim_.after(0, [report] { report(ShowResult::Failed); });
        return;
    }
    p.ready = false;
    p.open = true;
    sim_.after(0, [this, placement, report] {
        sim_.show_line("video-ad service video opened");
        // Settled at the opening; a change of the setting during the video does not alter its
        // result.
        ShowResult result = sim_.watch_to_end() ? ShowResult::Finished : ShowResult::Skipped;
        sim_.after(sim_.show_duration(), [this, placement, report, result] {
            placements_[placement].open = false;
            sim_.show_line("video-ad service video closed");
            // The next load starts after the callback, so showing the placement again from there
            // reports Failed.
            report(result);
            load(placement);
        });
    });
}

PlacementContent::PlacementContent(Simulation& sim, Service& service, std::string placement)
    : AdObject(sim, "video-ad service content", std::move(placement)), service_(service) {}

std::optional<OnScreen> PlacementContent::on_screen() const {
    auto it = service_.placements_.find(id_);
    if (it == service_.placements_.end() || !it->second.open) return std::nullopt;
    return full_screen();
}

void PlacementContent::show() { service_.show(id_, {}, {}, false); }

void PlacementContent::show(const engine::Ref<engine::Component>& owner, std::function<void(ShowResult)> finished) {
    service_.show(id_, owner, std::move(finished), true);
}

}  // namespace adlib::video
