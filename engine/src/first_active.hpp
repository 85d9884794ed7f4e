#pragma once
// A search of the scene for the first component of a kind.
#include <memory>
#include <vector>

#include "engine/object.hpp"

namespace engine {

// The first active object in scene order (scene first, then kept-alive objects) that carries an enabled T
// and passes `ok`.
template <class T, class Ok>
T* first_active(const std::vector<std::shared_ptr<SceneObject>>& scene,
                const std::vector<std::shared_ptr<SceneObject>>& kept, Ok ok) {
    struct Search {
        Ok& ok;
        T* below(SceneObject& o) {
            if (!o.active_self()) return nullptr;
            if (ok(o))
                for (auto& c : o.components())
                    if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed() && t->enabled()) return t;
            for (auto& ch : o.children())
                if (T* hit = below(*ch)) return hit;
            return nullptr;
        }
    } search{ok};
    for (auto* list : {&scene, &kept})
        for (auto& root : *list)
            if (T* hit = search.below(*root)) return hit;
    return nullptr;
}

}  // namespace engine
