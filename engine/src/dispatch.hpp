#pragma once
// Calls into every live, enabled component of an object.
#include <functional>

#include "engine/object.hpp"

namespace engine {

inline void for_components(SceneObject& o, const std::function<void(Component&)>& f) {
    auto comps = o.components();
    for (auto& c : comps)
        if (!c->destroyed() && c->enabled() && !o.destroyed()) f(*c);
}

}  // namespace engine
