// How the engine's costs grow with the scene: one frame and one find at 300, 3,000 and 30,000 objects, in the
// rows and the grid of scale_scenes.hpp.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.hpp"
#include "scale_scenes.hpp"
#include "tween/tween.hpp"

namespace {

using benchscenes::build_grid;
using benchscenes::build_rows;
using benchscenes::child_name;

// The collider count is worked out, one for every ten objects (300 gives 30), while the tween
// count is asked of the engine, so call this after the loop.
void set_label(benchmark::State& state, engine::Engine& e, int objects) {
    state.SetLabel(std::to_string(objects) + " objects, " + std::to_string(objects / 10) + " colliders, " +
                   std::to_string(e.service<tween::Tweener>().running()) + " tweens");
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Engine e;
    e.log().set_keep(false);
    build_rows(e, objects);
    // Start-up work falls into this untimed step.
    e.step();
    for (auto _ : state) e.step();
    set_label(state, e, objects);
}
// Each size is ten times the one before, so a cost that grows linearly shows about ten times the
// time.
BENCHMARK(BM_Frame)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_GridFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Engine e;
    e.log().set_keep(false);
    build_grid(e, objects);
    e.step();
    for (auto _ : state) e.step();
    state.SetLabel(std::to_string(objects) + " objects in a square, " + std::to_string(objects / 10) +
                   " colliders, half of them moving");
}
BENCHMARK(BM_GridFrame)->Arg(300)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The last object in scene order: the whole scene before it.
void BM_FindByName(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Engine e;
    e.log().set_keep(false);
    build_rows(e, objects);
    e.step();
    // Each root has two children, so 300 objects make 100 groups and the last name is
    // child_name(99, 1).
    const std::string name = child_name(objects / 3 - 1, 1);
    // The result is handed to the library so that the compiler can't drop the lookup as unused.
    for (auto _ : state) benchmark::DoNotOptimize(e.find(name).get());
    // A search that finds nothing would still give a time, so the name is checked once outside the
    // loop.
    if (!e.find(name)) state.SkipWithError("not found");
    set_label(state, e, objects);
}
BENCHMARK(BM_FindByName)->Arg(300)->Arg(3000)->Arg(30000);

}  // namespace
