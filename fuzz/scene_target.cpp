// The scene loader's targets: a fuzzed scene file, or a fuzzed prefab included by a fixed scene, loaded at
// launch by an engine running the game, which then plays a few frames so that the built components wake,
// start and update with the fields they were given.
#include <sstream>

#include "engine/engine.hpp"
#include "fuzz/targets.hpp"
#include "fuzz/workspace.hpp"
#include "game/game.hpp"

namespace fuzz {

namespace {

constexpr int kFrames = 3;

bool play(const std::string& scene) {
    const Workspace& ws = workspace();
    engine::EngineConfig cfg;
    cfg.scene_dir = ws.scenes;
    cfg.data_dir = ws.data;
    engine::Engine e(cfg);
    e.log().set_keep(false);
    game::setup(e);
    e.load_scene(scene);
    for (int i = 0; i < kFrames; ++i) e.step();
    return e.scene_name() == scene;
}

}  // namespace

bool load_scene_input(const uint8_t* data, size_t size) {
    write_input(workspace().scenes / "fuzz_input.json", data, size);
    return play("fuzz_input");
}

bool load_prefab_input(const uint8_t* data, size_t size) {
    const Workspace& ws = workspace();
    static const bool host_written = [&] {
        const char host[] = R"({"objects": [{"prefab": "fuzz_input"}]})";
        write_input(ws.scenes / "fuzz_prefab_host.json", reinterpret_cast<const uint8_t*>(host), sizeof host - 1);
        return true;
    }();
    (void)host_written;
    write_input(ws.scenes / "prefabs" / "fuzz_input.json", data, size);
    return play("fuzz_prefab_host");
}

}  // namespace fuzz
