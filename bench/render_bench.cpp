// Drawing one frame of the game's largest scene at 960 x 640 in the software renderer,
// the path of headless pictures (a window draws the same way).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/ad_overlays.hpp"
#include "engine/engine.hpp"
#include "game/game.hpp"
#include "render/picture.hpp"

namespace {

namespace fs = std::filesystem;

// The scene file with the most text: the most objects to draw.
std::string largest_scene(const fs::path& dir) {
    std::string best;
    uintmax_t size = 0;
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".json" && f.file_size() > size) {
            size = f.file_size();
            best = f.path().stem().string();
        }
    return best;
}

// The largest scene 2 s in (the level has laid itself out, the banner shows), launched from the home
// page as a player gets there, so the ads object comes along. Its data folder goes with it.
struct LargestScene {
    fs::path data;
    std::unique_ptr<engine::Engine> engine;
    std::string scene;

    explicit LargestScene(const std::string& tag)
        : data(fs::temp_directory_path() / ("buildsite-bench-" + tag + "-" + std::to_string(getpid()))) {
        engine::EngineConfig cfg;
        cfg.scene_dir = std::string(BUILDSITE_SOURCE_DIR) + "/scenes";
        cfg.data_dir = data;
        engine = std::make_unique<engine::Engine>(cfg);
        engine->log().set_keep(false);
        game::setup(*engine);
        scene = largest_scene(cfg.scene_dir);
        engine->load_scene("homepage");
        for (int i = 0; i < 5; ++i) engine->step();
        engine->load_scene(scene);
        for (int i = 0; i < 120; ++i) engine->step();
    }
    ~LargestScene() {
        engine.reset();
        fs::remove_all(data);
    }
};

void BM_DrawLargestScene(benchmark::State& state) {
    LargestScene s("render");
    render::Picture pic(960, 640);
    auto overlays = app::ad_overlays(*s.engine);
    for (auto _ : state) {
        pic.draw(*s.engine, overlays);
        benchmark::ClobberMemory();
    }
    state.SetLabel(s.scene);
}
BENCHMARK(BM_DrawLargestScene)->Unit(benchmark::kMillisecond);

// Writing that frame as a PNG file, as `shot` and `--shots` do.
void BM_WriteLargestScenePng(benchmark::State& state) {
    LargestScene s("png");
    render::Picture pic(960, 640);
    pic.draw(*s.engine, app::ad_overlays(*s.engine));
    fs::create_directories(s.data);
    fs::path file = s.data / "shot.png";
    for (auto _ : state) pic.save_png(file);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    state.SetLabel(s.scene);
}
BENCHMARK(BM_WriteLargestScenePng)->Unit(benchmark::kMillisecond);

}  // namespace
