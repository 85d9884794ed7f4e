#pragma once
// Scene objects and the component base class.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace engine {

class Engine;
class Component;
class BoxCollider;
struct ClassInfo;

std::string demangled_type_name(const std::type_info& t);

struct PointerEvent {
    Vec2 position;  // screen pixels, bottom-left origin
};

class alignas(64) SceneObject : public Lifetime, public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    Ref<SceneObject> self() { return Ref<SceneObject>(shared_from_this()); }

    const std::string& name() const { return name_; }
    void set_name(std::string n);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const { return active_in_tree_; }
    void set_active(bool on);

    // Hierarchy. Children are owned by their parent, roots by the scene.
    Ref<SceneObject> parent() const;
    SceneObject* parent_ptr() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    // Re-parents keeping the world position, rotation and scale (an empty Ref makes it a root).
    void set_parent(const Ref<SceneObject>& p) { set_parent(p, true); }
    void set_parent(const Ref<SceneObject>& p, bool keep_world);

    // Transform, all float32. Rotations are Euler degrees.
    Vec3 local_position() const { return local_pos_; }
    void set_local_position(Vec3 v) { set_local(local_pos_, v); }
    Vec3 position() const;  // world
    void set_position(Vec3 world);
    Vec3 local_euler() const { return local_rot_; }
    void set_local_euler(Vec3 v) { set_local(local_rot_, v); }
    Vec3 euler() const;  // world
    void set_euler(Vec3 world);
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 v) { set_local(local_scale_, v); }
    Vec3 lossy_scale() const;
    Mat3 world_rotation() const;
    // World point of a local point, and back.
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;

    // Components, in the order they were added.
    template <class T>
    Ref<T> get() const;  // first of exactly this type, or an empty Ref naming what was missing
    template <class T>
    T& add();
    template <class T>
    void remove();  // removes the first of exactly this type; absent: nothing happens
    void remove_component(Component& c);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component& add_component(std::shared_ptr<Component> c);  // used by the scene loader

    // Runs `method` on every live component of this object that has it, each under its own guard.
    void send_message(std::string_view method);

    // Depth-first pre-order walk of this object and its descendants.
    void walk(const std::function<void(SceneObject&)>& f);
    bool walk_until(const std::function<bool(SceneObject&)>& f);

    uint64_t id() const { return id_; }

    // Bumped whenever the world transform of this object may have changed (it, or an ancestor, moved, turned,
    // was scaled or re-parented): what was made from the transform at one number still holds at that number.
    uint64_t transform_version() const {
        observe_transform();
        return transform_version_;
    }
    // Whether world_rotation() is the identity.
    bool world_unrotated() const;
    // Asks the memory for what the active flag and transform_version() read.
    void prefetch_transform() const { __builtin_prefetch(&active_in_tree_); }
    // A root that is not turned: its world rotation is the identity and its world scale its local one.
    bool unturned_root() const { return !parent_ && !turned_self(); }

private:
    friend class Engine;
    friend class SceneBuilder;
    friend class ObjectIndex;
    Component* find_component(const std::type_info& t) const;

    void set_local(Vec3& field, Vec3 v) {
        if (!same_bits(field, v)) {
            field = v;
            touch_transform();
        }
    }
    static bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
    // The transform cache. Invariant: a stale object's descendants are all stale, so marking stops at the first
    // stale one; reading the transform makes the object and its ancestors fresh again.
    void touch_transform() {
        if (transform_stale_) return;
        transform_stale_ = true;
        world_has_ = 0;
        ++transform_version_;
        if (!children_.empty()) mark_children_stale();
    }
    void mark_children_stale();
    bool turned_self() const { return local_rot_.x != 0 || local_rot_.y != 0 || local_rot_.z != 0; }
    void observe_transform() const {
        for (const SceneObject* o = this; o && o->transform_stale_; o = o->parent_) o->transform_stale_ = false;
    }
    // active_ of this object and all its ancestors; `force` refreshes the whole subtree even where it agrees.
    void refresh_active_in_tree(bool force = false);

    // What the frame reads of a moving object lies in its first two cache lines: the engine, the parent and
    // the local transform, then the flags and the version.
    Engine* engine_;
    SceneObject* parent_ = nullptr;
    Vec3 local_pos_{};
    Vec3 local_rot_{};
    Vec3 local_scale_{1, 1, 1};
    bool active_in_tree_ = true;
    mutable bool transform_stale_ = true;
    // World values computed since the transform last changed (bits of kHas...).
    enum : uint8_t { kHasPosition = 1, kHasRotation = 2, kHasScale = 4 };
    mutable uint8_t world_has_ = 0;
    mutable bool world_unrotated_ = true;
    uint64_t transform_version_ = 0;
    std::vector<std::shared_ptr<SceneObject>> children_;
    mutable Vec3 world_pos_{};
    mutable Vec3 world_scale_{1, 1, 1};
    mutable Mat3 world_rot_{};
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool kept_alive_ = false;  // a root of the kept-alive list
    uint64_t id_;
    // Kept by the engine's object index while the object is in the scene or kept alive.
    bool indexed_ = false;
    uint8_t index_holds_ = 0;
    uint32_t index_name_slot_ = 0;
    uint32_t index_holder_slot_[3] = {0, 0, 0};
    uint64_t index_order_ = 0;
    std::vector<std::shared_ptr<Component>> components_;
};

class Component : public Lifetime, public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;

    SceneObject& object() const { return *object_; }
    Ref<SceneObject> game_object() const { return object_->self(); }
    Engine& engine() const { return object_->engine(); }
    const ClassInfo* class_info() const { return class_; }
    const std::string& type_name() const;

    template <class T>
    Ref<T> self() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    // Callbacks the engine makes. Each runs under the engine's guard.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_trigger_enter(Ref<BoxCollider> other) { (void)other; }
    virtual void on_pointer_down() {}
    virtual void on_pointer_drag() {}
    virtual void on_pointer_up() {}
    virtual void on_begin_drag(const PointerEvent& e) { (void)e; }
    virtual void on_drag(const PointerEvent& e) { (void)e; }
    virtual void on_end_drag(const PointerEvent& e) { (void)e; }
    // Whether update() does anything: lets the frame loop skip components that only hold state.
    virtual bool wants_update() const { return true; }

    // Script helpers.
    Ref<SceneObject> find(std::string_view name) const;
    template <class T>
    Ref<T> get() const {
        return object_->get<T>();
    }
    // Queues one call of a registered method of this component after `seconds`.
    void invoke(std::string_view method, float seconds);
    // Runs the routine's first step now; later steps are resumed by the engine.
    void start_routine(Routine r);
    // Calls a registered method of this component by name; false when the class has none.
    bool call_method(std::string_view method);
    bool has_method(std::string_view method) const;
    float delta_time() const;
    void log(std::string_view text) const;

    uint64_t sequence() const { return seq_; }
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

protected:
    // Called when enabled() changes.
    virtual void enabled_changed(bool on) { (void)on; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class Registry;
    friend class SceneBuilder;
    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    uint64_t seq_ = 0;
};

// ---- templates ----

template <class T>
Ref<T> SceneObject::get() const {
    if (Component* c = find_component(typeid(T)))
        return Ref<T>(std::static_pointer_cast<T>(c->shared_from_this()));
    return Ref<T>::missing("object \"" + name_ + "\" has no component " + demangled_type_name(typeid(T)));
}

template <class T>
T& SceneObject::add() {
    return static_cast<T&>(add_component(std::make_shared<T>()));
}

template <class T>
void SceneObject::remove() {
    if (Component* c = find_component(typeid(T))) remove_component(*c);
}

}  // namespace engine
