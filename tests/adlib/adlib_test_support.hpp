/*
 * Gives a test its own engine, steps it by frames or by seconds, and collects what the ads did in
 * two places. Handlers added through the note helper write to a component's list, while the ad
 * lines of the engine log tell what was shown, opened or closed. SetUp must run before the
 * accessors are used, and running it again replaces the engine along with its scene and
 * simulation.
 */
#pragma once
// An engine with the ad simulation, and a component that owns handlers and
// writes what it hears to a list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adlib/first.hpp"
#include "adlib/second.hpp"
#include "adlib/simulation.hpp"
#include "adlib/video.hpp"
#include "engine/engine.hpp"

namespace adlibtest {

class Listener : public engine::Component {
public:
    std::vector<std::string> heard;
    bool wants_update() const override { return false; }
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig cfg;
        cfg.data_dir = std::filesystem::temp_directory_path() / "buildsite-tests" / "adlib";
        engine_ = std::make_unique<engine::Engine>(cfg);
        engine_->registry().add<Listener>("Listener");
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& e() { return *engine_; }
    adlib::Simulation& sim() { return adlib::simulation(e()); }

    engine::Ref<Listener> listener(const std::string& name = "listener") {
        auto obj = e().create_object(name);
        obj->add<Listener>();
        return obj->get<Listener>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e().step();
    }
    void advance(double seconds) {
        // The microsecond of slack keeps rounding in the summed frame times from costing an extra
        // frame. Time moves in whole frames, so the end may be overshot by part of one.
        double end = e().time() + seconds - 1e-6;
        while (e().time() < end) e().step();
    }
    std::vector<std::string> ads_lines() {
        std::vector<std::string> out;
        for (auto& en : e().log().entries())
            if (en.kind == "ads") out.push_back(en.text);
        return out;
    }
    void offline() { e().set_reachability(engine::Reachability::NotReachable); }

    std::unique_ptr<engine::Engine> engine_;
};

// Adds a handler that notes "<label>" or "<label>:<text>".
template <class Args>
void note(adlib::Event<Args>& ev, const engine::Ref<Listener>& l, const std::string& label) {
    ev.add(l, label, [l, label](const adlib::AdObject&, const Args& a) {
        std::string text = label;
        // The fields an event has decide its text: a reward of 10 coins under the label "rewarded"
        // becomes "rewarded:10 coins".
        if constexpr (requires { a.message; }) text += ":" + a.message;
        if constexpr (requires { a.type; }) text += ":" + engine::cat(a.amount, " ", a.type);
        l->heard.push_back(text);
    });
}

}  // namespace adlibtest
