#include "adlib/simulation.hpp"

#include <algorithm>

#include "adlib/ad_object.hpp"

namespace adlib {

namespace {
constexpr const char* kSourceNames[] = {"first", "second", "video"};

struct Later {
    template <class P>
    bool operator()(const P& a, const P& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};
}  // namespace

Simulation::Simulation(engine::Engine& e) : engine_(e) {}
Simulation::~Simulation() {
    for (auto& w : objects_)
        if (auto o = w.lock()) o->orphan();
}

size_t Simulation::object_count() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto& w) { return !w.expired(); }));
}

std::vector<std::shared_ptr<AdObject>> Simulation::objects() const {
    std::vector<std::shared_ptr<AdObject>> out;
    out.reserve(objects_.size());
    for (auto& w : objects_)
        if (auto o = w.lock()) out.push_back(std::move(o));
    return out;
}

bool Simulation::set_fill(std::string_view source, bool on) {
    if (source.empty()) {
        for (bool& f : fill_) f = on;
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (source == kSourceNames[i]) {
            fill_[i] = on;
            return true;
        }
    return false;
}

std::vector<std::string> Simulation::sources() { return {std::begin(kSourceNames), std::end(kSourceNames)}; }

bool Simulation::load_fills(Source s, std::string* message) const {
    if (!reachable()) {
        if (message) *message = "network not reachable";
        return false;
    }
    if (!fill(s)) {
        if (message) *message = "no fill";
        return false;
    }
    return true;
}

void Simulation::after(float seconds, std::function<void()> fn) {
    queue_.push_back({engine_.time() + static_cast<double>(seconds), ++seq_, std::move(fn)});
    std::push_heap(queue_.begin(), queue_.end(), Later{});
}

void Simulation::ads_phase() {
    // Work queued while this phase runs waits for a later phase, so a handler
    // that asks again at once cannot loop inside one frame.
    const uint64_t last = seq_;
    const double now = engine_.time();
    std::vector<Pending> later;
    while (!queue_.empty() && queue_.front().due <= now) {
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        Pending p = std::move(queue_.back());
        queue_.pop_back();
        if (p.seq > last) {
            later.push_back(std::move(p));
            continue;
        }
        engine_.guard("ads", p.fn);
    }
    for (auto& p : later) {
        queue_.push_back(std::move(p));
        std::push_heap(queue_.begin(), queue_.end(), Later{});
    }
    // What shows stays, held or not (a banner the game has let go of is still on the screen); the rest
    // lives on only in Refs and queued work.
    std::vector<std::shared_ptr<AdObject>> showing;
    std::erase_if(objects_, [&](const std::weak_ptr<AdObject>& w) {
        auto o = w.lock();
        if (!o) return true;
        if (o->on_screen()) showing.push_back(std::move(o));
        return false;
    });
    on_screen_.swap(showing);  // what no longer shows and nothing holds goes here
}

std::string Simulation::screen_cover() const {
    for (const auto& w : objects_) {
        auto ad = w.lock();
        if (!ad) continue;
        if (auto on = ad->on_screen(); on && on->place == OnScreen::Place::Full) return "ad: " + ad->kind();
    }
    return {};
}

Simulation& simulation(engine::Engine& e) { return e.service<Simulation>(); }

// ---- AdObject ----

// The queued work holds the object: its result comes whether or not anyone holds it.
void AdObject::later(float seconds, std::function<void()> fn) {
    sim_.after(seconds, [self = shared_from_this(), fn = std::move(fn)] {
        if (!self->disposed_) fn();
    });
}

void AdObject::call_game(std::string_view event, const std::function<void()>& fn) const {
    if (!fn) return;
    std::string what = kind_;
    what += ' ';
    what += event;
    sim_.engine().guard(what, fn);
}

OnScreen AdObject::full_screen() const {
    engine::Vec2 s = sim_.engine().screen_size();
    return OnScreen{OnScreen::Place::Full, static_cast<int>(s.x), static_cast<int>(s.y)};
}

}  // namespace adlib
