// Finding objects by name, through the object index.
#include "engine/engine.hpp"
#include "object_index.hpp"

namespace engine {

namespace {
// Turns a failed lookup into a missing Ref whose message quotes the searched name, so callers get
// a Ref either way.
Ref<SceneObject> found(SceneObject* o, std::string_view name) {
    if (o) return o->self();
    return Ref<SceneObject>::missing("object \"" + std::string(name) + "\" not found");
}
}  // namespace

Ref<SceneObject> Engine::find(std::string_view name) { return found(index_->find(name, find_inactive_), name); }

// Passes true where find passes find_inactive_, so inactive objects match whatever that setting
// is.
Ref<SceneObject> Engine::find_any(std::string_view name) { return found(index_->find(name, true), name); }

Ref<SceneObject> find(std::string_view name) { return Engine::current().find(name); }

}  // namespace engine
