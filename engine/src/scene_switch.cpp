// Scene requests and the switch at the start of a frame.
#include "engine/engine.hpp"

#include "engine/scene_file.hpp"
#include "object_index.hpp"

namespace engine {

std::filesystem::path Engine::scene_path(const std::string& name) const { return cfg_.scene_dir / (name + ".json"); }

void Engine::load_scene(std::string name) {
    // The first request of a frame wins.
    if (pending_scene_.empty()) pending_scene_ = std::move(name);
}

void Engine::switch_scene() {
    if (pending_scene_.empty()) return;
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    // A scene is named, never given as a path: names that could leave the scene folder are refused.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        log_.error("scene \"" + name + "\" not loaded: a scene name cannot hold a path");
        return;
    }
    auto path = scene_path(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log_.error("scene \"" + name + "\" not found (no file " + path.string() + ")");
        return;
    }
    std::vector<std::shared_ptr<SceneObject>> roots;
    try {
        SceneBuilder builder(*this, path.string());
        roots = builder.build_scene_file(path);
    } catch (const SceneError& e) {
        broken_scene_error_ = e.what();
        log_.error(std::string("scene \"") + name + "\" not loaded: " + e.what());
        return;
    }
    // Everything of the old scene ends; kept-alive objects stay.
    auto old = std::move(roots_);
    roots_.clear();
    for (auto& r : old) destroy_detached(*r);
    scene_name_ = name;
    // The load is told before the new scene wakes, so its wake-up lines follow it.
    log_.emit("scene", name);
    commit_roots(std::move(roots));
}

}  // namespace engine
