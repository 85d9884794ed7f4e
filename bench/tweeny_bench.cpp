// Tween requests and steps side by side with tweeny (Debian's libtweeny-dev), in the same binary. Both sides
// tween the local positions of the same kind of objects: tweeny's tweens read their start from the object and
// write each step back into it, as our tweens do.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define BUILDSITE_BENCH_TWEENY 1
#endif

namespace {

using engine::Ref;
using engine::SceneObject;

std::vector<Ref<SceneObject>> make_objects(engine::Engine& e, int n) {
    std::vector<Ref<SceneObject>> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto o = e.create_object("piece " + std::to_string(i));
        o->set_local_position({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
        out.push_back(o);
    }
    return out;
}

void per_tween(benchmark::State& state, int n) {
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// `n` requests in one frame, each on its own object, then the frame's tween step. Each round's targets differ
// from the last round's, so every request replaces the running tween of its object.
void BM_OursRequestAndStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    auto objects = make_objects(e, n);
    auto& tweens = e.service<tween::Tweener>();
    int round = 0;
    for (auto _ : state) {
        const double x = 10 + round++ % 2;
        for (auto& o : objects)
            tween::move_to(o, {{"x", x}, {"y", 2}, {"islocal", true}, {"time", 1000}, {"easetype", "linear"}});
        tweens.tween_phase();
    }
    if (tweens.running() != static_cast<size_t>(n)) state.SkipWithError("tweens ended");
    per_tween(state, n);
}
BENCHMARK(BM_OursRequestAndStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

// `n` running tweens, one step.
void BM_OursStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    auto objects = make_objects(e, n);
    for (auto& o : objects)
        tween::move_to(o, {{"x", 10}, {"y", 2}, {"islocal", true}, {"time", 1000}, {"easetype", "linear"}});
    auto& tweens = e.service<tween::Tweener>();
    tweens.tween_phase();
    for (auto _ : state) tweens.tween_phase();
    per_tween(state, n);
}
BENCHMARK(BM_OursStep)->Arg(6000)->Unit(benchmark::kMicrosecond);

#ifdef BUILDSITE_BENCH_TWEENY

using Tweeny = tweeny::tween<float, float, float>;

// A tweeny tween of the object's local position towards (x, y, its z), 1000 s in milliseconds.
Tweeny tweeny_move(const SceneObject& o, float x, float y) {
    auto p = o.local_position();
    return tweeny::from(p.x, p.y, p.z).to(x, y, p.z).during(1000000).via(tweeny::easing::linear);
}

void tweeny_step(std::vector<Tweeny>& tweens, std::vector<Ref<SceneObject>>& objects) {
    for (size_t i = 0; i < tweens.size(); ++i) {
        const auto& v = tweens[i].step(16);
        objects[i]->set_local_position({v[0], v[1], v[2]});
    }
}

void BM_TweenyRequestAndStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    auto objects = make_objects(e, n);
    std::vector<Tweeny> tweens;
    int round = 0;
    for (auto _ : state) {
        const float x = 10.0f + static_cast<float>(round++ % 2);
        tweens.clear();
        for (auto& o : objects) tweens.push_back(tweeny_move(*o, x, 2));
        tweeny_step(tweens, objects);
    }
    per_tween(state, n);
}
BENCHMARK(BM_TweenyRequestAndStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TweenyStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    auto objects = make_objects(e, n);
    std::vector<Tweeny> tweens;
    for (auto& o : objects) tweens.push_back(tweeny_move(*o, 10, 2));
    for (auto _ : state) tweeny_step(tweens, objects);
    per_tween(state, n);
}
BENCHMARK(BM_TweenyStep)->Arg(6000)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
