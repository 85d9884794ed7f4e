#pragma once
// The engine's index of the objects in the scene and the kept-alive roots: objects by name, and the holders of
// the components the engine looks up itself (cameras, event systems, UI images). Queries apply the same tests
// as a walk of the scene and pick among the candidates by scene order, so they return what the walk returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class ObjectIndex {
public:
    enum Holder : uint8_t { CameraHolder, EventSystemHolder, ImageHolder, Holders };

    // `root` and its subtree entered the scene or the kept-alive roots; `root` goes last among its siblings.
    void add_tree(SceneObject& root);
    // `root` and its subtree left them (destroyed, or moved under an object outside them).
    void remove_tree(SceneObject& root);
    // An indexed object moved to the end of another sibling list.
    void moved(SceneObject& obj) { obj.index_order_ = ++stamp_; }
    void renamed(SceneObject& obj, const std::string& old_name);
    void component_added(Component& c);

    // The first object in scene order with this name (active in the hierarchy unless `inactive` too).
    SceneObject* find(std::string_view name, bool inactive) const;
    // Objects that hold, or held, a component of the kind: a superset, to be tested by the caller.
    const std::vector<SceneObject*>& holders(Holder h) const { return holders_[h]; }

    // Whether `a` comes before `b` in scene order: depth first, the scene's roots before the kept-alive roots.
    static bool before(const SceneObject& a, const SceneObject& b);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void add_name(SceneObject& obj);
    void remove_name(SceneObject& obj, const std::string& name);
    void add_holder(SceneObject& obj, Holder h);

    uint64_t stamp_ = 0;  // sibling order: every object entering a sibling list goes after all the others
    std::unordered_map<std::string, std::vector<SceneObject*>, Hash, std::equal_to<>> names_;
    std::vector<SceneObject*> holders_[Holders];
};

}  // namespace engine
