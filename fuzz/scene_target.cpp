// The scene loader's targets: a fuzzed scene file, or a fuzzed prefab included by a fixed scene, loaded at
// launch by an engine running the game, which then plays a second and a half with a finger on the screen
// (taps and drags across it), so that the built components wake, start, update and take input with the
// fields they were given.
#include <sstream>

#include "engine/engine.hpp"
#include "fuzz/targets.hpp"
#include "fuzz/workspace.hpp"
#include "game/game.hpp"

namespace fuzz {

namespace {

constexpr int kFrames = 90;

// A finger's path, one step a frame: a press, a drag of a few frames and a release, at places spread over
// the 960 x 640 screen (its middle, the quarters, near the edges).
struct Step {
    enum { Press, Move, Release, Rest } what;
    engine::Vec2 at;
};
constexpr engine::Vec2 kPlaces[] = {{480, 320}, {240, 160}, {720, 480}, {240, 480}, {720, 160},
                                    {40, 320},  {920, 320}, {480, 30},  {480, 610}};
Step finger(int frame) {
    constexpr int kCycle = 10;  // press, five moves, release, three frames of rest
    const int n = sizeof kPlaces / sizeof kPlaces[0];
    const engine::Vec2 from = kPlaces[(frame / kCycle) % n], to = kPlaces[(frame / kCycle + 4) % n];
    const int k = frame % kCycle;
    if (k == 0) return {Step::Press, from};
    if (k <= 5) return {Step::Move, {from.x + (to.x - from.x) * k / 5, from.y + (to.y - from.y) * k / 5}};
    if (k == 6) return {Step::Release, to};
    return {Step::Rest, to};
}

bool play(const std::string& scene) {
    const Workspace& ws = workspace();
    engine::EngineConfig cfg;
    cfg.scene_dir = ws.scenes;
    cfg.data_dir = ws.data;
    engine::Engine e(cfg);
    e.log().set_keep(false);
    game::setup(e);
    e.load_scene(scene);
    e.step();
    const bool loaded = e.scene_name() == scene;
    for (int i = 0; loaded && i < kFrames; ++i) {
        Step s = finger(i);
        if (s.what == Step::Press) e.pointer_press(s.at);
        if (s.what == Step::Move) e.pointer_move(s.at);
        if (s.what == Step::Release) e.pointer_release();
        e.step();
    }
    return loaded;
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
