#pragma once
// Scene files: one JSON file per scene (see ARCHITECTURE.md "Scene files").
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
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
    static constexpr int kMaxDepth = 256;          // objects inside one another, through prefabs too
    static constexpr size_t kMaxObjects = 100000;  // objects one scene file or template may build
    static constexpr int kMaxPrefabNesting = 8;    // prefab uses inside prefab uses

    SceneBuilder(Engine& engine, std::string source);
    std::vector<std::shared_ptr<SceneObject>> build_scene_file(const std::filesystem::path& file);
    std::vector<std::shared_ptr<SceneObject>> build_scene(const nlohmann::json& doc);
    std::vector<std::shared_ptr<SceneObject>> build_template(const nlohmann::json& object);

private:
    struct Scope;
    // Where a value sits: a chain of short steps, spelled out only for an error message.
    struct Place {
        const Place* up;
        std::string step;
    };
    struct Pending {
        std::shared_ptr<Component> component;
        std::string field;
        const nlohmann::json* value;
        std::shared_ptr<Scope> scope;
        const Place* where;
    };
    std::shared_ptr<SceneObject> build_object(const nlohmann::json& j, const Place* where,
                                              const std::shared_ptr<Scope>& scope, SceneObject* parent, int depth);
    std::vector<std::shared_ptr<SceneObject>> build(const std::function<void(std::vector<std::shared_ptr<SceneObject>>&)>& f);
    void apply_fields();
    void drop_built();
    const Place* place(const Place* up, std::string step);
    std::string spell(const Place* p) const;
    [[noreturn]] void fail(const Place* where, const std::string& message) const;
    std::shared_ptr<const nlohmann::json> load_prefab(const std::string& name, const Place* where);
    // Parses a file, or takes the engine's parse of it while the file is unchanged.
    std::shared_ptr<const nlohmann::json> parse_file(const std::filesystem::path& file, const Place* where);

    Engine& engine_;
    std::string source_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<SceneObject>> built_;          // every object made, dropped as a whole on failure
    // Prefab files read by this build, each once; pending values point into them.
    std::map<std::string, std::shared_ptr<const nlohmann::json>> prefabs_;
    std::deque<Place> places_;
    const Place* current_ = nullptr;  // what is being built, for errors that come without a place
    int prefab_nesting_ = 0;
};

}  // namespace engine
