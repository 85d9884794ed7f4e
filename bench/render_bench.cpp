// Drawing one frame of the game's largest scene at 960 x 640 in the software renderer,
// the path of headless pictures (a window draws the same way).
#include <benchmark/benchmark.h>

#include <filesystem>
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

void BM_DrawLargestScene(benchmark::State& state) {
    fs::path data = fs::temp_directory_path() / ("buildsite-bench-render-" + std::to_string(getpid()));
    engine::EngineConfig cfg;
    cfg.scene_dir = std::string(BUILDSITE_SOURCE_DIR) + "/scenes";
    cfg.data_dir = data;
    engine::Engine e(cfg);
    e.log().set_keep(false);
    game::setup(e);
    std::string scene = largest_scene(cfg.scene_dir);
    // Launched from the home page, as a player gets there: the ads object comes along.
    e.load_scene("homepage");
    for (int i = 0; i < 5; ++i) e.step();
    e.load_scene(scene);
    for (int i = 0; i < 120; ++i) e.step();  // 2 s in: the level has laid itself out, the banner shows
    render::Picture pic(960, 640);
    auto overlays = app::ad_overlays(e);
    for (auto _ : state) {
        pic.draw(e, overlays);
        benchmark::ClobberMemory();
    }
    state.SetLabel(scene);
    fs::remove_all(data);
}
BENCHMARK(BM_DrawLargestScene)->Unit(benchmark::kMillisecond);

// Writing that frame as a PNG file, as `shot` and `--shots` do.
void BM_WriteLargestScenePng(benchmark::State& state) {
    fs::path data = fs::temp_directory_path() / ("buildsite-bench-png-" + std::to_string(getpid()));
    engine::EngineConfig cfg;
    cfg.scene_dir = std::string(BUILDSITE_SOURCE_DIR) + "/scenes";
    cfg.data_dir = data;
    engine::Engine e(cfg);
    e.log().set_keep(false);
    game::setup(e);
    std::string scene = largest_scene(cfg.scene_dir);
    e.load_scene("homepage");
    for (int i = 0; i < 5; ++i) e.step();
    e.load_scene(scene);
    for (int i = 0; i < 120; ++i) e.step();
    render::Picture pic(960, 640);
    pic.draw(e, app::ad_overlays(e));
    fs::create_directories(data);
    fs::path file = data / "shot.png";
    for (auto _ : state) pic.save_png(file);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    state.SetLabel(scene);
    fs::remove_all(data);
}
BENCHMARK(BM_WriteLargestScenePng)->Unit(benchmark::kMillisecond);

}  // namespace
