// Finding objects by name.
#include "engine/engine.hpp"

namespace engine {

namespace {
// Depth first, in scene order. Inactive subtrees are skipped unless asked for: an inactive parent makes its
// children inactive too.
SceneObject* find_below(SceneObject& o, std::string_view name, bool inactive) {
    if (!inactive && !o.active_self()) return nullptr;
    if (o.name() == name) return &o;
    for (auto& c : o.children())
        if (SceneObject* hit = find_below(*c, name, inactive)) return hit;
    return nullptr;
}

SceneObject* find_in(const std::vector<std::shared_ptr<SceneObject>>& list, std::string_view name, bool inactive) {
    for (auto& root : list)
        if (SceneObject* hit = find_below(*root, name, inactive)) return hit;
    return nullptr;
}
}  // namespace

Ref<SceneObject> Engine::find(std::string_view name) {
    SceneObject* o = find_in(roots_, name, find_inactive_);
    if (!o) o = find_in(kept_, name, find_inactive_);
    if (o) return o->self();
    return Ref<SceneObject>::missing("object \"" + std::string(name) + "\" not found");
}

Ref<SceneObject> Engine::find_any(std::string_view name) {
    SceneObject* o = find_in(roots_, name, true);
    if (!o) o = find_in(kept_, name, true);
    if (o) return o->self();
    return Ref<SceneObject>::missing("object \"" + std::string(name) + "\" not found");
}

Ref<SceneObject> find(std::string_view name) { return Engine::current().find(name); }

}  // namespace engine
