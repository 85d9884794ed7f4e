#pragma once
// Scene files: one JSON file per scene (see ARCHITECTURE.md "Scene files").
#include <filesystem>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace engine {

// A scene file that cannot be loaded; the message names the file and the place.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds detached objects from a scene file or a template. Nothing is woken
// or added to the scene here: on any error the built objects are dropped.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, std::string source);
    std::vector<std::shared_ptr<SceneObject>> build_scene_file(const std::filesystem::path& file);
    std::vector<std::shared_ptr<SceneObject>> build_scene(const nlohmann::json& doc);
    std::vector<std::shared_ptr<SceneObject>> build_template(const nlohmann::json& object);

private:
    struct Scope;
    struct Pending {
        std::shared_ptr<Component> component;
        std::string field;
        const nlohmann::json* value;
        std::shared_ptr<Scope> scope;
        std::string where;
    };
    std::shared_ptr<SceneObject> build_object(const nlohmann::json& j, const std::string& where,
                                              const std::shared_ptr<Scope>& scope, SceneObject* parent);
    void apply_fields();
    void drop_built();
    [[noreturn]] void fail(const std::string& where, const std::string& message) const;
    nlohmann::json load_prefab(const std::string& name, const std::string& where);
    // Parses a file, or takes the engine's parse of it while the file is unchanged.
    std::shared_ptr<const nlohmann::json> parse_file(const std::filesystem::path& file, const std::string& where);

    Engine& engine_;
    std::string source_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<SceneObject>> built_;  // every object made, dropped as a whole on failure
    std::deque<nlohmann::json> merged_;                 // prefab descriptions after their overrides
    int prefab_depth_ = 0;
};

}  // namespace engine
