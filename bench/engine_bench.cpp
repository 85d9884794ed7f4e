// Engine frame and scene-load costs on scenes of the game's size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/engine.hpp"
#include "game/game.hpp"
#if __has_include("tween/tween.hpp")
#include "tween/tween.hpp"
// Set only when the tween header is there, so the benchmark also builds without tweens;
// build_frame_scene and the frame label both switch on it.
#define BUILDSITE_BENCH_TWEENS 1
#endif

namespace {

namespace fs = std::filesystem;

// Moves its object back and forth, so colliders keep entering and leaving each other.
class Shuttle : public engine::Component {
public:
    // Units per second along local x; the sign is the direction, and update flips it at the edge.
    float speed = 1;
    // Measured on both sides of local x = 0, not from where the object started.
    float range = 6;
    void update() override {
        auto p = object().local_position();
        p.x += speed * delta_time();
        if (p.x > range || p.x < -range) speed = -speed;
        object().set_local_position(p);
    }
    static void describe(engine::ScriptClass<Shuttle>& c) {
        // These names are the keys a scene file uses: write_generated_scene sets "speed" and
        // leaves range at its default of 6.
        c.field("speed", &Shuttle::speed).field("range", &Shuttle::range);
    }
};

// Makes a fresh folder for one run, which the caller must remove. The process id keeps parallel
// runs apart, and the counter keeps calls within one process apart, since the library may call a
// benchmark function several times while it settles the iteration count.
fs::path scratch(const std::string& name) {
    static std::atomic<int> n{0};
    auto dir = fs::temp_directory_path() /
               ("buildsite-bench-" + std::to_string(getpid()) + "-" + std::to_string(n++) + "-" + name);
    fs::create_directories(dir);
    return dir;
}

engine::EngineConfig config(const fs::path& scene_dir, const fs::path& data_dir) {
    engine::EngineConfig cfg;
    cfg.scene_dir = scene_dir;
    cfg.data_dir = data_dir;
    return cfg;
}

// 100 roots with two children each: 300 objects, 100 box colliders (20 triggers),
// 200 updating components, and 60 looping tweens on the second children.
void build_frame_scene(engine::Engine& e) {
    std::vector<engine::Ref<engine::SceneObject>> tweened;
    for (int i = 0; i < 100; ++i) {
        auto root = e.create_object("root " + std::to_string(i));
        // Ten columns 1.5 apart and ten rows 1 apart; i / 10 is an integer division. Root 37 lands
        // at x = 7 * 1.5 - 7 = 3.5, y = 3 - 5 = -2.
        root->set_position({static_cast<float>(i % 10) * 1.5f - 7, static_cast<float>(i / 10) - 5, 0});
        auto& box = root->add<engine::BoxCollider>();
        box.size = {1, 1, 1};
        box.is_trigger = i % 5 == 0;
        auto& s = root->add<Shuttle>();
        // Seven speeds from 0.5 to 2.3, so neighbours in a row drift against each other and their
        // boxes, 0.5 apart at first, meet and part.
        s.speed = 0.5f + static_cast<float>(i % 7) * 0.3f;
        for (int c = 0; c < 2; ++c) {
            auto child = e.create_object("child " + std::to_string(i) + "." + std::to_string(c), root);
            child->set_local_position({0.3f * static_cast<float>(c), 0.2f, 0});
            child->add<engine::SpriteRenderer>().sprite = "piece";
            // The first child shuttles and the second may be tweened, so a tween and a Shuttle
            // never both write one object's position. With the roots this makes the 200 updates.
            if (c == 0) child->add<Shuttle>().range = 0.5f;
            if (c == 1 && i < 60) tweened.push_back(child);
        }
    }
#ifdef BUILDSITE_BENCH_TWEENS
    e.service<tween::Tweener>();
    for (size_t i = 0; i < tweened.size(); ++i) {
        // Of the 60 tweens 20 rotate and 40 move. The moves last from 0.5 s (i = 0) to 1.08 s (i =
        // 58), so they don't all turn round in the same frame.
        if (i % 3 == 2)
            tween::rotate_by(tweened[i], {{"z", 1}, {"speed", 90}, {"looptype", "loop"}});
        else
            tween::move_to(tweened[i], {{"y", 1.2}, {"islocal", true}, {"time", 0.5 + 0.01 * static_cast<double>(i)},
                                        {"easetype", "linear"}, {"looptype", tween::LoopType::pingPong}});
    }
#else
    (void)tweened;
#endif
}

void BM_Frame300Objects(benchmark::State& state) {
    auto dir = scratch("frame");
    engine::Engine e(config(dir, dir));
    e.registry().add<Shuttle>("Shuttle");
    e.log().set_keep(false);
    build_frame_scene(e);
    // The first frame also carries one-off start work, so it runs before the timed loop.
    e.step();
    for (auto _ : state) e.step();
    state.SetItemsProcessed(state.iterations());
#ifdef BUILDSITE_BENCH_TWEENS
    // Read after the loop: the label tells how many tweens are still running, not how many were
    // started.
    state.SetLabel("300 objects, 100 colliders, 200 updates, " +
                   std::to_string(e.service<tween::Tweener>().running()) + " tweens");
#else
    state.SetLabel("300 objects, 100 colliders, 200 updates, no tweens");
#endif
    fs::remove_all(dir);
}
BENCHMARK(BM_Frame300Objects);

// Counts a list of objects with all their descendants; a root with two children gives 3. Anything
// but an array counts as 0, which covers a file without "objects".
size_t count_objects(const nlohmann::json& objs) {
    size_t n = 0;
    if (!objs.is_array()) return 0;
    for (auto& o : objs) {
        ++n;
        if (o.contains("children")) n += count_objects(o["children"]);
    }
    return n;
}

// A scene file of 300 objects written like the game's own.
void write_generated_scene(const fs::path& file) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographic_size", 5}, {"aspect", 1.5}}}}});
    for (int i = 0; i < 100; ++i) {
        nlohmann::json children = nlohmann::json::array();
        for (int c = 0; c < 2; ++c)
            children.push_back({{"name", "part " + std::to_string(i) + "." + std::to_string(c)},
                                {"position", {0.3 * c, 0.2, 0}},
                                {"components",
                                 {{{"type", "SpriteRenderer"}, {"sprite", "piece"}, {"size", {1, 1}},
                                   {"color", {0.9, 0.6, 0.1, 1}}}}}});
        // Same grid and speeds as build_frame_scene, but the children have no Shuttle and nothing
        // is tweened.
        objects.push_back(
            {{"name", "piece " + std::to_string(i)},
             {"id", "p" + std::to_string(i)},
             {"position", {(i % 10) * 1.5 - 7, i / 10 - 5, 0}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", "piece"}, {"size", {1, 1}}},
               {{"type", "BoxCollider"}, {"size", {1, 1, 1}}, {"is_trigger", i % 5 == 0}},
               {{"type", "Shuttle"}, {"speed", 0.5 + (i % 7) * 0.3}}}},
             {"children", children}});
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before run_loads reads it.
    std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump(1);
}

// Loads `name` from `scene_dir` again and again: the switch, wake-ups, starts and one frame each time.
void run_loads(benchmark::State& state, const fs::path& scene_dir, const std::string& name, size_t objects) {
    // Kept apart from scene_dir, which may be the game's own folder: only this one is deleted at
    // the end.
    auto data = scratch("load-data");
    engine::Engine e(config(scene_dir, data));
    game::setup(e);
    // The generated scene names this component; the test avoids registering it twice.
    if (!e.registry().by_name("Shuttle")) e.registry().add<Shuttle>("Shuttle");
    e.log().set_keep(false);
    for (auto _ : state) {
        e.load_scene(name);
        e.step();
    }
    // A load that fails could be quick and pass for a good time, so the result is checked once the
    // loop is over. `objects` is used for the label alone.
    if (e.scene_name() != name) state.SkipWithError(("scene did not load: " + e.broken_scene_error()).c_str());
    state.SetLabel(name + " (" + std::to_string(objects) + " objects)");
    fs::remove_all(data);
}

// The largest scene file of the game.
void BM_LoadLargestScene(benchmark::State& state) {
    fs::path scene_dir = fs::path(BUILDSITE_SOURCE_DIR) / "scenes";
    std::string name;
    uintmax_t largest = 0;
    if (fs::is_directory(scene_dir))
        for (auto& f : fs::directory_iterator(scene_dir))
            if (f.is_regular_file() && f.path().extension() == ".json" && f.file_size() > largest) {
                // Size is in bytes. A tie keeps the file met first, and an empty file is never
                // chosen.
                largest = f.file_size();
                name = f.path().stem().string();
            }
    // Reached when the folder is missing as well as when it holds no scene.
    if (name.empty()) {
        state.SkipWithError("no scene files in scenes/");
        return;
    }
    // Stays 0 if the file can't be parsed; that affects only the label, as run_loads checks the
    // load itself.
    size_t objects = 0;
    try {
        std::ifstream in(scene_dir / (name + ".json"));
        objects = count_objects(nlohmann::json::parse(in)["objects"]);
    } catch (const std::exception&) {
    }
    run_loads(state, scene_dir, name, objects);
}
BENCHMARK(BM_LoadLargestScene)->Unit(benchmark::kMicrosecond);

// A generated 301-object scene, the size of the game's largest scenes.
void BM_LoadGeneratedScene(benchmark::State& state) {
    auto dir = scratch("load-scenes");
    write_generated_scene(dir / "generated.json");
    // One camera, 100 pieces and two children for each piece: 1 + 100 + 200.
    run_loads(state, dir, "generated", 301);
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadGeneratedScene)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, which reads the benchmark flags and runs what the BENCHMARK lines registered at
// start-up.
BENCHMARK_MAIN();
