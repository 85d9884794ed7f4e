#pragma once
// The first component of a kind that the engine looks up itself (the main camera, the event system).
#include "engine/object.hpp"
#include "object_index.hpp"

namespace engine {

// The first object in scene order (scene first, then kept-alive objects) that is active, passes `ok` and
// carries an enabled T, and its first such T.
template <class T, class Ok>
T* first_active(const ObjectIndex& index, ObjectIndex::Holder holder, Ok ok) {
    SceneObject* best_obj = nullptr;
    T* best = nullptr;
    for (SceneObject* o : index.holders(holder)) {
        if (best_obj && !ObjectIndex::before(*o, *best_obj)) continue;
        if (!o->active_in_hierarchy() || !ok(*o)) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed() && t->enabled()) {
                best_obj = o;
                best = t;
                break;
            }
    }
    return best;
}

}  // namespace engine
