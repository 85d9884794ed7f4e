// The monkey: seeded random play on every scene of the game (every scenes/*.json). It clicks buttons,
// straight on the button (Engine::ui_click) and as a tap on its rectangle, drags pieces onto targets and into
// nowhere, presses, moves and releases the pointer anywhere, waits, and loads scenes. It fails on a fault
// that the engine's guard caught (an exception other than a missing object), on a scene of the game that
// does not load, and on a frame that does not end; a crash or a sanitizer report ends the process. The
// game's own error lines (missing objects, a scene not found) do not fail it.
//
// BUILDSITE_MONKEY_FRAMES sets the frames per scene (default 200000), BUILDSITE_MONKEY_SEED the seed
// (default 1), BUILDSITE_MONKEY_HANG_SECONDS how long one frame may take (default 60).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.hpp"
#include "game/game.hpp"
#include "support/test_env.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kScenes = fs::path(BUILDSITE_SOURCE_DIR) / "scenes";

std::vector<std::string> scene_names() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(kScenes))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// FNV-1a, so a scene's seed is the same on every build.
uint32_t name_hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Aborts the process when the frame counter stops moving: a hang is a failure, not a stuck CI run.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string what) : what_(std::move(what)) {
        thread_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            uint64_t seen = beats_.load();
            while (!done_) {
                if (wake_.wait_for(lock, limit, [&] { return done_ || beats_.load() != seen; })) {
                    seen = beats_.load();
                    continue;
                }
                std::fprintf(stderr, "monkey: %s: no frame ended in %lld s\n", what_.c_str(),
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void beat() {
        ++beats_;
        wake_.notify_all();
    }

private:
    std::string what_;
    std::atomic<uint64_t> beats_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

class Monkey {
public:
    Monkey(const std::string& scene, uint32_t seed, long frames)
        : scene_(scene), rng_(seed ^ name_hash(scene)), budget_(frames), engine_(config(seed)),
          watchdog_(std::chrono::seconds(test_env::number("BUILDSITE_MONKEY_HANG_SECONDS", 60)), "scene " + scene) {
        engine_.log().set_keep(false);
        engine_.log().set_sink([this](std::string_view kind, std::string_view text) {
            recent_.emplace_back(std::string(kind) + "\t" + std::string(text));
            if (recent_.size() > 12) recent_.pop_front();
            if (kind == "error") ++error_lines_;
        });
        game::setup(engine_);
    }

    // Plays until the frame budget is spent or something fails; returns the failure, empty when none.
    std::string play() {
        engine_.load_scene(scene_);
        if (!step(1)) return failure_;
        if (engine_.scene_name() != scene_) return "the scene did not load";
        while (played_ < budget_ && failure_.empty()) {
            int pick = uniform(0, 99);
            if (pick < 30)
                click();
            else if (pick < 55)
                drag();
            else if (pick < 75)
                raw_pointer();
            else if (pick < 97)
                wait();
            else
                load();
        }
        return failure_;
    }

    long played() const { return played_; }
    const std::map<std::string, int>& actions() const { return actions_; }
    long error_lines() const { return error_lines_; }

private:
    static engine::EngineConfig config(uint32_t seed) {
        engine::EngineConfig cfg;
        cfg.scene_dir = kScenes;
        cfg.seed = seed;
        return cfg;
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float uniformf(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    void note(const std::string& action) {
        ++actions_[action.substr(0, action.find(' '))];
        trail_.push_back("frame " + std::to_string(engine_.frame()) + " in " + engine_.scene_name() + ": " + action);
        if (trail_.size() > 12) trail_.pop_front();
    }

    // One frame, then the checks. False once something failed.
    bool step(int n) {
        for (int i = 0; i < n && failure_.empty(); ++i) {
            uint64_t faults = engine_.faults();
            engine_.step();
            ++played_;
            watchdog_.beat();
            if (engine_.faults() != faults) failure_ = "an exception other than a missing object escaped a callback";
            if (!engine_.broken_scene_error().empty())
                failure_ = "a scene of the game did not load: " + engine_.broken_scene_error();
        }
        if (!failure_.empty()) {
            for (auto& t : trail_) failure_ += "\n  after " + t;
            for (auto& l : recent_) failure_ += "\n  log " + l;
        }
        return failure_.empty();
    }

    template <class Keep>
    std::vector<engine::Ref<engine::SceneObject>> objects(Keep keep) {
        std::vector<engine::Ref<engine::SceneObject>> out;
        engine_.walk_all([&](engine::SceneObject& o) {
            if (o.active_in_hierarchy() && keep(o)) out.push_back(o.self());
        });
        return out;
    }
    template <class T>
    T pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(uniform(0, static_cast<int>(v.size()) - 1))];
    }
    engine::Vec2 anywhere() {
        engine::Vec2 s = engine_.screen_size();
        return {uniformf(-50, s.x + 50), uniformf(-50, s.y + 50)};
    }

    void click() {
        auto buttons = objects([](engine::SceneObject& o) { return static_cast<bool>(o.get<engine::Button>()); });
        if (buttons.empty()) return wait();
        auto b = pick(buttons);
        engine::Vec3 p = b->position();
        if (uniform(0, 1) == 0) {
            note("click " + b->name());
            engine_.ui_click(b);
            step(1);
        } else {
            note("tap " + b->name());
            engine_.pointer_press({p.x, p.y});
            if (!step(uniform(1, 3))) return;
            engine_.pointer_release();
            step(1);
        }
    }

    void drag() {
        auto colliders = objects([](engine::SceneObject& o) { return static_cast<bool>(o.get<engine::BoxCollider>()); });
        if (colliders.empty() || !engine_.main_camera()) return raw_pointer();
        auto piece = pick(colliders);
        auto target = pick(colliders);
        bool nowhere = uniform(0, 3) == 0;
        note("drag " + piece->name() + " onto " + (nowhere ? std::string("a random point") : target->name()));
        engine::Vec2 p0 = engine_.world_to_screen(piece->position());
        engine::Vec2 p1 = nowhere ? anywhere() : engine_.world_to_screen(target->position());
        int frames = uniform(1, 20);
        engine_.pointer_press(p0);
        if (!step(1)) return;
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            engine_.pointer_move({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t});
            if (!step(1)) return;
        }
        if (!step(uniform(0, 3))) return;
        engine_.pointer_release();
        step(1);
    }

    // Presses, moves and releases in any order, several in one frame or a frame apart.
    void raw_pointer() {
        int n = uniform(1, 8);
        note("pointer x" + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            int op = uniform(0, 2);
            if (op == 0)
                engine_.pointer_press(anywhere());
            else if (op == 1)
                engine_.pointer_move(anywhere());
            else
                engine_.pointer_release();
            if (uniform(0, 1) == 0 && !step(1)) return;
        }
        step(1);
    }

    void wait() {
        int n = uniform(0, 4) == 0 ? uniform(60, 600) : uniform(1, 30);
        note("wait " + std::to_string(n));
        step(n);
    }

    void load() {
        static const std::vector<std::string> scenes = scene_names();
        auto name = pick(scenes);
        note("load " + name);
        engine_.load_scene(name);
        step(1);
    }

    std::string scene_;
    std::mt19937 rng_;
    long budget_;
    long played_ = 0;
    engine::Engine engine_;
    Watchdog watchdog_;
    std::string failure_;
    std::deque<std::string> trail_, recent_;
    std::map<std::string, int> actions_;
    long error_lines_ = 0;
};

class MonkeyPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyPlay, RandomInputNeverFaults) {
    long frames = test_env::number("BUILDSITE_MONKEY_FRAMES", 200000);
    auto seed = static_cast<uint32_t>(test_env::number("BUILDSITE_MONKEY_SEED", 1));
    Monkey m(GetParam(), seed, frames);
    std::string failure = m.play();
    EXPECT_EQ(failure, "") << "scene " << GetParam() << ", seed " << seed;
    std::string summary;
    for (auto& [action, n] : m.actions()) summary += " " + action + "=" + std::to_string(n);
    std::printf("monkey %s: %ld frames, seed %u,%s, %ld game error lines\n", GetParam().c_str(), m.played(),
                seed, summary.c_str(), m.error_lines());
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyPlay, ::testing::ValuesIn(scene_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
