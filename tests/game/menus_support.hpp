#pragma once
// Helpers for the menu, loading-scene and drag tests: a scratch scene folder and
// an engine set up to run the game.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/game.hpp"

namespace menus_test {

namespace fs = std::filesystem;

inline fs::path source_dir() { return BUILDSITE_SOURCE_DIR; }

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline nlohmann::json fixture_json(const std::string& name) {
    return nlohmann::json::parse(read_text(source_dir() / "tests/game/fixtures" / (name + ".json")));
}

// A scratch scene folder with the real prefabs; scenes are copied in from the
// fixtures or the real scene folder, or written on the spot.
class SceneDir {
public:
    SceneDir() {
        static int n = 0;
        dir_ = fs::temp_directory_path() /
               ("buildsite-menus-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "prefabs");
        fs::create_directories(dir_ / "data");
        auto prefabs = source_dir() / "scenes/prefabs";
        if (fs::exists(prefabs))
            for (auto& e : fs::directory_iterator(prefabs)) fs::copy(e.path(), dir_ / "prefabs" / e.path().filename());
    }
    ~SceneDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    SceneDir(const SceneDir&) = delete;
    SceneDir& operator=(const SceneDir&) = delete;

    const fs::path& path() const { return dir_; }
    fs::path data_dir() const { return dir_ / "data"; }

    SceneDir& fixture(const std::string& name, const std::string& as = "") {
        return write(as.empty() ? name : as, fixture_json(name));
    }
    SceneDir& real(const std::string& name) {
        fs::copy(source_dir() / "scenes" / (name + ".json"), dir_ / (name + ".json"));
        return *this;
    }
    SceneDir& write(const std::string& name, const nlohmann::json& scene) {
        std::ofstream(dir_ / (name + ".json")) << scene.dump(2);
        return *this;
    }
    // A scene holding only a main camera.
    SceneDir& stub(const std::string& name) {
        return write(name, nlohmann::json::parse(R"({ "objects": [ { "name": "Main Camera", "tag": "MainCamera",
            "position": [0, 0, -10], "components": [ { "type": "Camera" } ] } ] })"));
    }

private:
    fs::path dir_;
};

// The process-wide state carries over between tests; each test starts clean.
inline void reset_statics() {
    GameManager::Instance().reset();
    LoadingScene::SceneNumber = 0;
    LoadingScene::loadNumber = 0;
}

inline engine::EngineConfig config(const SceneDir& dir, float dt = 1.0f / 60.0f) {
    engine::EngineConfig cfg;
    cfg.scene_dir = dir.path();
    cfg.data_dir = dir.data_dir();
    cfg.delta_time = dt;
    return cfg;
}

// An engine with the game registered, plus small conveniences.
struct Game {
    engine::Engine engine;

    explicit Game(const SceneDir& dir, float dt = 1.0f / 60.0f) : engine(config(dir, dt)) { game::setup(engine); }

    // Loads a scene and runs its first frame (wake-ups, starts, first updates).
    void load(const std::string& name) {
        engine.load_scene(name);
        engine.step();
    }
    void steps(int n) {
        for (int k = 0; k < n; ++k) engine.step();
    }
    // Steps until at least `seconds` of game time have passed since now.
    void run_for(double seconds) {
        double end = engine.time() + seconds - 1e-9;
        while (engine.time() < end) engine.step();
    }
    engine::Ref<engine::SceneObject> obj(const std::string& name) { return engine.find_any(name); }
    size_t count(std::string_view kind, std::string_view text) {
        size_t n = 0;
        for (auto& e : engine.log().entries())
            if (e.kind == kind && e.text == text) ++n;
        return n;
    }
    size_t errors() { return engine.log().count("error"); }
    std::vector<std::string> texts(std::string_view kind) {
        std::vector<std::string> out;
        for (auto& e : engine.log().entries())
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
    std::string error_text() {
        std::string out;
        for (auto& t : texts("error")) out += t + "\n";
        return out;
    }
};

}  // namespace menus_test
