#pragma once
// Fixture of the ads tests: one engine with the ads classes, scenes from
// tests/game/fixtures, and helpers to advance game time and read the log.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adlib/first.hpp"
#include "adlib/second.hpp"
#include "adlib/simulation.hpp"
#include "adlib/video.hpp"
#include "engine/engine.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/OrvandoAds.hpp"
#include "game/ads/Orvando_Rewarded_Canvas.hpp"
#include "game/game.hpp"

namespace adstest {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The statics belong to the process; every test starts as a fresh launch.
        for (std::string* s : {&OrvandoAds::app_id, &OrvandoAds::banner_id, &OrvandoAds::interstatial_id,
                               &OrvandoAds::rewarded_id, &OrvandoAds::fb_banner_id, &OrvandoAds::fb_interstatial_id,
                               &OrvandoAds::fb_rewarded_id, &OrvandoAds::vidora_ad_id})
            s->clear();
        OrvandoAds::instance = {};
        AdsManager::instance = {};
        AdsManager::rewardBasedVideo = {};
        engine::EngineConfig cfg;
        cfg.scene_dir = std::filesystem::path(BUILDSITE_SOURCE_DIR) / "tests/game/fixtures";
        cfg.data_dir = std::filesystem::temp_directory_path() / "buildsite-tests" / "ads";
        engine_ = std::make_unique<engine::Engine>(cfg);
        game::register_ads(engine_->registry());
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& e() { return *engine_; }
    adlib::Simulation& sim() { return adlib::simulation(e()); }

    // Loads a fixture scene and runs its first frame (wake-ups and starts).
    void load(const std::string& scene) {
        e().load_scene(scene);
        e().step();
        ASSERT_EQ(e().scene_name(), scene) << e().broken_scene_error();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e().step();
    }
    // Runs frames until `seconds` of game time have passed.
    void advance(double seconds) {
        double end = e().time() + seconds - 1e-6;
        while (e().time() < end) e().step();
    }
    void offline() { e().set_reachability(engine::Reachability::NotReachable); }
    void online() { e().set_reachability(engine::Reachability::ViaLocalAreaNetwork); }

    size_t count(const std::string& kind, const std::string& text) {
        size_t n = 0;
        for (auto& en : e().log().entries()) n += en.kind == kind && en.text == text;
        return n;
    }
    size_t logs(const std::string& text) { return count("log", text); }
    size_t shown(const std::string& text) { return count("ads", text); }
    std::vector<std::string> texts(const std::string& kind) {
        std::vector<std::string> out;
        for (auto& en : e().log().entries())
            if (en.kind == kind) out.push_back(en.text);
        return out;
    }
    size_t errors() { return e().log().count("error"); }
    void clear_log() { e().log().clear(); }

    OrvandoAds& facade() { return *OrvandoAds::instance; }
    AdsManager& manager() { return *AdsManager::instance; }

    // Runs a call the way the engine runs game code: a missing object ends it with an error line.
    bool guarded(const std::function<void()>& f) { return e().guard("test call", f); }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace adstest
