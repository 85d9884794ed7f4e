#pragma once
// Helpers for the closing-scene tests: the real scene files on a scratch folder,
// loaded after the ads object (or without it), and their objects' state.
#include <string>

#include <nlohmann/json.hpp>

#include "truck_support.hpp"

namespace closing_test {

using menus_test::SceneDir;

struct Closing : truck_test::Level {
    explicit Closing(const SceneDir& dir) : Level(dir) {}

    bool active(const std::string& name) { return obj(name)->active_in_hierarchy(); }
    bool lit(const std::string& light) { return obj(light)->get<engine::Light>()->enabled(); }
    bool emitting(const std::string& particles) { return obj(particles)->get<engine::ParticleSystem>()->is_playing(); }
    void click(const std::string& button) {
        engine.ui_click(obj(button));
        steps(1);
    }
};

// A scene folder with the real closing scene and stand-ins for the ads scene and the loading scene.
// The main camera starts at aspect 1, so a start that sets 1.5 shows.
inline void add_scene(SceneDir& dir, const std::string& scene) {
    auto j = nlohmann::json::parse(menus_test::read_text(menus_test::source_dir() / "scenes" / (scene + ".json")));
    for (auto& o : j["objects"])
        if (o.value("name", "") == "Main Camera") o["components"][0]["aspect"] = 1.0;
    dir.write(scene, j).fixture("truck_ads").stub("LoadingScene");
}

}  // namespace closing_test
