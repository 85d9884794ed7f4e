#pragma once
// What the ad objects of all three sources share: they are held through engine::Ref
// and stay inert once disposed. An ad object lives while a Ref holds it, while it is on
// the screen, or while a result or event of its own is still to come; the simulation
// frees it after that. When its simulation ends, every Ref to it tests empty.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adlib/simulation.hpp"
#include "engine/engine.hpp"

namespace adlib {

// What an ad covers while it shows: a banner at a place of the screen, or all of it.
struct OnScreen {
    enum class Place { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Full };
    Place place = Place::Full;
    int width = 0, height = 0;  // pixels; the screen's for Full
};

class AdObject : public engine::Lifetime, public std::enable_shared_from_this<AdObject> {
public:
    AdObject(Simulation& sim, std::string kind, std::string id)
        : sim_(sim), kind_(std::move(kind)), id_(std::move(id)) {
        held_by_refs_ = true;
    }
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    // "first-network interstitial", ...
    const std::string& kind() const { return kind_; }
    // The ad unit or placement it was made for.
    const std::string& id() const { return id_; }
    bool disposed() const { return disposed_; }
    // Where this ad is on the screen now; nothing while it is not showing.
    virtual std::optional<OnScreen> on_screen() const { return std::nullopt; }

protected:
    // Runs fn in a later ad phase, unless this object has been disposed by then.
    void later(float seconds, std::function<void()> fn);
    // Runs a game callback under the engine's guard.
    void call_game(std::string_view event, const std::function<void()>& fn) const;
    // Where a full-screen ad stands while it is open: the whole screen.
    OnScreen full_screen() const;

    Simulation& sim_;
    std::string kind_;
    std::string id_;
    bool disposed_ = false;

private:
    friend class Simulation;
    // Its simulation has ended: Refs that still hold it test empty.
    void orphan() { destroyed_ = true; }
};

struct EventArgs {};

// An event of the first network's objects. Handlers are added on behalf of a
// component, once per (component, handler name), and are skipped and dropped
// once that component is gone.
template <class Args = EventArgs>
class Event {
public:
    using Handler = std::function<void(const AdObject& sender, const Args& args)>;

    // False when this component has already added a handler of that name.
    bool add(const engine::Ref<engine::Component>& owner, std::string name, Handler fn) {
        // Handlers of components that are gone go now too: an event that is seldom raised would keep them.
        std::erase_if(subs_, [](const Sub& s) { return !s.owner; });
        for (auto& s : subs_)
            if (s.owner && s.owner == owner && s.name == name) return false;
        subs_.push_back({owner, std::move(name), std::move(fn)});
        return true;
    }
    size_t size() const { return subs_.size(); }

    void raise(engine::Engine& e, const AdObject& sender, const Args& args) {
        std::erase_if(subs_, [](const Sub& s) { return !s.owner; });
        auto subs = subs_;  // a handler may add more; they hear the next event
        for (auto& s : subs) {
            if (!s.owner) continue;
            engine::Component* c = s.owner.get();
            e.guard(c->type_name() + "." + s.name + " on \"" + c->object().name() + "\"",
                    [&] { s.fn(sender, args); });
        }
    }

private:
    struct Sub {
        engine::Ref<engine::Component> owner;
        std::string name;
        Handler fn;
    };
    std::vector<Sub> subs_;
};

}  // namespace adlib
