// How the engine's costs grow with the scene: one frame and one find at 300, 3,000 and 30,000 objects.
//
// The scenes are levels that grow to the right: blocks of 300 objects side by side, 16 units apart. Each block
// has 100 roots in a 10 x 10 grid, each with two children; a tenth of all objects carry a 1 x 1 box collider
// (a fifth of those are triggers), every root shuttles back and forth so that contacts begin and end, and a
// fifth of the objects run a looping tween (60, 600 and 6,000 tweens).
//
// The grid scenes spread the same counts as a square instead: roots 1.5 units apart, a tenth of them with a
// 2 x 2 box collider (a fifth of those triggers), every second collider shuttling along x and the rest still.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace {

// Moves its object back and forth along x.
class Shuttle : public engine::Component {
public:
    float speed = 1;
    float range = 6;
    float origin = 0;
    void update() override {
        auto p = object().local_position();
        p.x += speed * delta_time();
        if (p.x > origin + range || p.x < origin - range) speed = -speed;
        object().set_local_position(p);
    }
};

std::string child_name(int root, int c) { return "part " + std::to_string(root) + "." + std::to_string(c); }

// `objects` objects (a multiple of 300) with the mix above.
void build_level(engine::Engine& e, int objects) {
    e.service<tween::Tweener>();
    auto cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 0, -10});
    cam->add<engine::Camera>();
    int k = 0;  // objects made so far, in scene order
    auto dress = [&](engine::Ref<engine::SceneObject> o) {
        if (k % 10 == 0) {
            auto& box = o->add<engine::BoxCollider>();
            box.is_trigger = (k / 10) % 5 == 0;
        }
        if (k % 5 == 4) {
            if (k % 15 == 4)
                tween::rotate_by(o, {{"z", 1}, {"speed", 90}, {"looptype", "loop"}});
            else
                tween::move_to(o, {{"y", 1.2}, {"islocal", true}, {"time", 0.5 + 0.001 * (k % 100)},
                                   {"easetype", "linear"}, {"looptype", tween::LoopType::pingPong}});
        }
        ++k;
    };
    for (int i = 0; i < objects / 3; ++i) {
        const int block = i / 100, j = i % 100;
        auto root = e.create_object("piece " + std::to_string(i));
        const float x = static_cast<float>(block) * 16 + static_cast<float>(j % 10) * 1.5f - 7;
        root->set_position({x, static_cast<float>(j / 10) - 5, 0});
        auto& s = root->add<Shuttle>();
        s.speed = 0.5f + static_cast<float>(j % 7) * 0.3f;
        s.origin = x;
        s.range = 1.5f;
        dress(root);
        for (int c = 0; c < 2; ++c) {
            auto child = e.create_object(child_name(i, c), root);
            child->set_local_position({0.3f * static_cast<float>(c), 0.2f, 0});
            child->add<engine::SpriteRenderer>().sprite = "piece";
            dress(child);
        }
    }
}

// `objects` roots in a square, row by row.
void build_grid(engine::Engine& e, int objects) {
    auto cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 0, -10});
    cam->add<engine::Camera>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(objects))));
    for (int k = 0; k < objects; ++k) {
        auto o = e.create_object("cell " + std::to_string(k));
        const float x = static_cast<float>(k % side) * 1.5f, y = static_cast<float>(k / side) * 1.5f;
        o->set_position({x, y, 0});
        if (k % 10 != 0) continue;
        auto& box = o->add<engine::BoxCollider>();
        box.size = {2, 2, 1};
        box.is_trigger = (k / 10) % 5 == 0;
        if ((k / 10) % 2 == 0) {
            auto& s = o->add<Shuttle>();
            s.speed = 0.5f + static_cast<float>(k % 7) * 0.3f;
            s.origin = x;
            s.range = 1.5f;
        }
    }
}

void set_label(benchmark::State& state, engine::Engine& e, int objects) {
    state.SetLabel(std::to_string(objects) + " objects, " + std::to_string(objects / 10) + " colliders, " +
                   std::to_string(e.service<tween::Tweener>().running()) + " tweens");
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Engine e;
    e.log().set_keep(false);
    build_level(e, objects);
    e.step();
    for (auto _ : state) e.step();
    set_label(state, e, objects);
}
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
    build_level(e, objects);
    e.step();
    const std::string name = child_name(objects / 3 - 1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(e.find(name).get());
    if (!e.find(name)) state.SkipWithError("not found");
    set_label(state, e, objects);
}
BENCHMARK(BM_FindByName)->Arg(300)->Arg(3000)->Arg(30000);

}  // namespace
