// Cost of the tween step: 60 running tweens (moves, turns, scales), as in a busy level.
#include <benchmark/benchmark.h>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace {

constexpr int kTweens = 60;

// 20 local moves (ping-pong), 20 endless wheel spins, 20 scale pulses; none ever ends.
void start_tweens(engine::Engine& e, bool world_moves) {
    auto truck = e.create_object("truck");
    truck->set_local_position({1, 2, 0});
    for (int i = 0; i < kTweens / 3; ++i) {
        auto piece = e.create_object("piece", truck);
        tween::move_to(piece, {{"x", 10 + i}, {"y", -1.4}, {"islocal", !world_moves}, {"speed", 3},
                               {"easetype", "linear"}, {"looptype", tween::LoopType::pingPong}});
        auto wheel = e.create_object("wheel", truck);
        tween::rotate_by(wheel, {{"z", 90}, {"speed", 100}, {"looptype", "loop"}});
        auto item = e.create_object("item");
        tween::scale_to(item, {{"scale", engine::Vec3{1.5f, 1.5f, 1}}, {"easetype", "linear"},
                               {"looptype", "pingpong"}});
    }
}

void run(benchmark::State& state, bool world_moves) {
    engine::Engine e;
    start_tweens(e, world_moves);
    auto& tweens = e.service<tween::Tweener>();
    tweens.tween_phase();  // first step: start values read
    for (auto _ : state) tweens.tween_phase();
    if (tweens.running() != static_cast<size_t>(kTweens)) state.SkipWithError("tweens ended");
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenStep60(benchmark::State& state) { run(state, false); }
void BM_TweenStep60WorldMoves(benchmark::State& state) { run(state, true); }

// The whole frame with nothing but the 60 tweens in it.
void BM_FrameWith60Tweens(benchmark::State& state) {
    engine::Engine e;
    start_tweens(e, false);
    e.step();
    for (auto _ : state) e.step();
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TweenStep60);
BENCHMARK(BM_TweenStep60WorldMoves);
BENCHMARK(BM_FrameWith60Tweens);
