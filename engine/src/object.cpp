/*
 * Implements scene objects and their components: active state, the parent chain, world transforms
 * and calls by method name. Local values are what is stored; world rotation, scale and position
 * are worked out along the parent chain on request and cached under bits in world_has_. Changes
 * that concern more than one object, such as renaming, reparenting or adding a component, are
 * reported to the engine, in most methods once the object's own fields are up to date.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

#include "engine/engine.hpp"

namespace engine {

std::string demangled_type_name(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : t.name();
    // The demangler allocates with malloc, so the buffer is freed here after the copy; free
    // accepts the null of a failed call.
    std::free(d);
    // Keeps what follows the last scope, so engine::Camera becomes Camera.
    if (auto pos = out.rfind("::"); pos != std::string::npos) out = out.substr(pos + 2);
    return out;
}

// ---- SceneObject ----

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), id_(engine.next_object_id()) {}

SceneObject::~SceneObject() = default;

void SceneObject::set_name(std::string n) {
    if (n == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(n);
    // The old name goes along because the index finds an object's entry by the name it was listed
    // under.
    engine_->on_renamed(*this, old);
}

// Recomputes the flag from the top down: each object reads its parent's finished value, so the
// parent must be settled first. With force the walk continues even where nothing changed.
void SceneObject::refresh_active_in_tree(bool force) {
    const bool on = active_ && (!parent_ || parent_->active_in_tree_);
    if (on == active_in_tree_ && !force) return;  // the subtree already agrees
    active_in_tree_ = on;
    engine_->note_switch();
    for (auto& c : children_) c->refresh_active_in_tree(force);
}

void SceneObject::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    refresh_active_in_tree();
    // Comes after the refresh, so the engine sees the whole subtree in its new state.
    engine_->on_active_changed(*this);
}

void SceneObject::mark_children_stale() {
    for (auto& c : children_) c->touch_transform();
}

Ref<SceneObject> SceneObject::parent() const {
    if (!parent_) return Ref<SceneObject>::missing("object \"" + name_ + "\" has no parent");
    return parent_->self();
}

void SceneObject::set_parent(const Ref<SceneObject>& p, bool keep_world) {
    SceneObject* np = p.get();
    if (np == parent_) return;
    // Climbs from the new parent to its root. Moving an object under its own descendant is
    // silently ignored.
    for (SceneObject* a = np; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // World values must be read before the move, as afterwards they would be computed through the
    // new parent.
    Vec3 wpos = position();
    Mat3 wrot = world_rotation();
    Vec3 weul = euler();
    Vec3 wscale = lossy_scale();
    engine_->on_reparented(*this, np);  // moves ownership; marks the transform changed
    // The local values stay as they are, so the object takes up the same place relative to its new
    // parent.
    if (!keep_world) return;
    if (!np) {
        local_pos_ = wpos;
        local_rot_ = weul;
        local_scale_ = wscale;
        return;
    }
    local_pos_ = np->inverse_transform_point(wpos);
    Mat3 prot = np->world_rotation();
    // The transpose of a rotation is its inverse, so this takes the parent's turn out of the world
    // rotation. Under an unrotated parent the angles are kept as they are, without rounding
    // through a matrix.
    local_rot_ = prot.is_identity() ? weul : euler_from_rotation(prot.transposed() * wrot);
    Vec3 ps = np->lossy_scale();
    // A world scale of 6 under a parent scale of 2 gives 3. An axis where the parent's scale is 0
    // cannot be divided and takes the world value.
    local_scale_ = {ps.x != 0 ? wscale.x / ps.x : wscale.x, ps.y != 0 ? wscale.y / ps.y : wscale.y,
                    ps.z != 0 ? wscale.z / ps.z : wscale.z};
}

// The world values are cached, but each is computed the one way it always was: composed the other way round
// they would round differently.
Mat3 SceneObject::world_rotation() const {
    if (!parent_ && !turned_self()) return Mat3{};  // what the fill below makes, without it
    if (!(world_has_ & kHasRotation)) {
        observe_transform();
        auto turned = [](const Vec3& e) { return e.x != 0 || e.y != 0 || e.z != 0; };
        bool any = turned(local_rot_);
        for (const SceneObject* p = parent_; p && !any; p = p->parent_) any = turned(p->local_rot_);
        if (!any) {
            // Zero angles make exact identity factors.
            world_rot_ = Mat3{};
            world_unrotated_ = true;
        } else {
            Mat3 r = rotation_from_euler(local_rot_);
            // Goes from the nearest parent up to the root, each factor on the left, so the root's
            // turn applies last. Unturned ancestors would only multiply by the identity and are
            // skipped.
            for (const SceneObject* p = parent_; p; p = p->parent_)
                if (turned(p->local_rot_)) r = rotation_from_euler(p->local_rot_) * r;
            world_rot_ = r;
            // Tested on the product, since turned objects can still cancel out to the identity.
            world_unrotated_ = r.is_identity();
        }
        world_has_ |= kHasRotation;
    }
    return world_rot_;
}

bool SceneObject::world_unrotated() const {
    if (!parent_ && !turned_self()) return true;
    // Called for its side effect of filling world_unrotated_.
    if (!(world_has_ & kHasRotation)) world_rotation();
    return world_unrotated_;
}

Vec3 SceneObject::lossy_scale() const {
    if (!parent_) return local_scale_;
    if (!(world_has_ & kHasScale)) {
        observe_transform();
        // Multiplies axis by axis and ignores rotations in between, so under a turned and unevenly
        // scaled parent the result is only an approximation.
        Vec3 s = local_scale_;
        for (const SceneObject* p = parent_; p; p = p->parent_)
            s = {s.x * p->local_scale_.x, s.y * p->local_scale_.y, s.z * p->local_scale_.z};
        world_scale_ = s;
        world_has_ |= kHasScale;
    }
    return world_scale_;
}

// Scales, turns, then shifts, and hands the result to the parent. With no rotation, scale 2 and
// position 1, a local 3 becomes 7.
Vec3 SceneObject::transform_point(Vec3 p) const {
    Vec3 v{p.x * local_scale_.x, p.y * local_scale_.y, p.z * local_scale_.z};
    if (local_rot_.x != 0 || local_rot_.y != 0 || local_rot_.z != 0) v = rotation_from_euler(local_rot_) * v;
    v = v + local_pos_;
    return parent_ ? parent_->transform_point(v) : v;
}

// Undoes transform_point in reverse order, starting at the root: 7 minus 1 is 6, divided by 2 is
// 3. An axis with zero scale is not divided.
Vec3 SceneObject::inverse_transform_point(Vec3 w) const {
    Vec3 v = parent_ ? parent_->inverse_transform_point(w) : w;
    v = v - local_pos_;
    if (local_rot_.x != 0 || local_rot_.y != 0 || local_rot_.z != 0)
        v = rotation_from_euler(local_rot_).transposed() * v;
    return {local_scale_.x != 0 ? v.x / local_scale_.x : v.x, local_scale_.y != 0 ? v.y / local_scale_.y : v.y,
            local_scale_.z != 0 ? v.z / local_scale_.z : v.z};
}

Vec3 SceneObject::position() const {
    if (!parent_) return local_pos_;
    if (!(world_has_ & kHasPosition)) {
        observe_transform();
        // Goes through the parent only, because an object's own scale and rotation do not move its
        // origin.
        world_pos_ = parent_->transform_point(local_pos_);
        world_has_ |= kHasPosition;
    }
    return world_pos_;
}

void SceneObject::set_position(Vec3 world) {
    set_local(local_pos_, parent_ ? parent_->inverse_transform_point(world) : world);
}

Vec3 SceneObject::euler() const {
    if (!parent_) return local_rot_;
    // Returns the angles as written: 270 stays 270, where the way through a matrix would give
    // about -90.
    if (parent_->world_unrotated()) return local_rot_;
    return euler_from_rotation(parent_->world_rotation() * rotation_from_euler(local_rot_));
}

void SceneObject::set_euler(Vec3 world) {
    if (!parent_) {
        set_local(local_rot_, world);
        return;
    }
    Mat3 prot = parent_->world_rotation();
    set_local(local_rot_,
              prot.is_identity() ? world : euler_from_rotation(prot.transposed() * rotation_from_euler(world)));
}

Component* SceneObject::find_component(const std::type_info& t) const {
    // Matches the exact type; a component of a derived class is not found.
    for (auto& c : components_)
        if (!c->destroyed() && typeid(*c) == t) return c.get();
    return nullptr;
}

Component& SceneObject::add_component(std::shared_ptr<Component> c) {
    c->object_ = this;
    // Looks the class up by the exact type unless the component already carries one.
    if (!c->class_) c->class_ = engine_->registry().by_type(typeid(*c));
    components_.push_back(c);
    // Required companions (a Drag brings its BoxCollider) go in first if missing.
    if (c->class_) {
        for (auto& req : c->class_->required) {
            bool has = false;
            for (auto& o : components_)
                if (!o->destroyed() && std::type_index(typeid(*o)) == req) has = true;
            if (!has)
                if (auto* info = engine_->registry().by_type(req)) {
                    auto extra = info->make();
                    extra->object_ = this;
                    extra->class_ = info;
                    // Goes in just before c, so several companions keep their declared order and
                    // are announced to the engine ahead of c.
                    components_.insert(components_.end() - 1, extra);
                    engine_->on_component_added(*extra);
                }
        }
    }
    engine_->on_component_added(*c);
    return *c;
}

void SceneObject::remove_component(Component& c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &c) {
            c.destroyed_ = true;
            // Must come before the erase, which ends the list's own hold on the component while
            // the caller may still be using it.
            engine_->retire(*it);
            components_.erase(it);
            return;
        }
    }
}

void SceneObject::send_message(std::string_view method) {
    // The copy keeps the components alive and the loop valid if a handler adds or removes some.
    // Removed ones are skipped by the destroyed test; added ones do not get this message.
    auto comps = components_;
    for (auto& c : comps) {
        if (c->destroyed() || !c->class_) continue;
        const MethodInfo* m = c->class_->method(method);
        if (!m) continue;
        Component* raw = c.get();
        engine_->guard_call(*raw, method, [m, raw] { m->call(*raw); });
    }
}

void SceneObject::walk(const std::function<void(SceneObject&)>& f) {
    f(*this);
    // Walks by index and rereads the size, so f may append children without invalidating the loop.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(f);
}

bool SceneObject::walk_until(const std::function<bool(SceneObject&)>& f) {
    // Visits parents before children; the first true ends the whole walk.
    if (f(*this)) return true;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->walk_until(f)) return true;
    return false;
}

// ---- Component ----

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) object_->engine().note_switch();
    // run_starts returns early unless starts are due, so a component enabled late has to ask for a
    // new look.
    if (on && object_) object_->engine().note_start_due();
    enabled_changed(on);
}

bool Component::is_active_and_enabled() const {
    return !destroyed() && enabled_ && object_ && !object_->destroyed() && object_->active_in_hierarchy();
}

const std::string& Component::type_name() const {
    // Static because a reference is returned and must outlive the call.
    static const std::string unknown = "Component";
    return class_ ? class_->name : unknown;
}

Ref<SceneObject> Component::find(std::string_view name) const { return engine().find(name); }

void Component::invoke(std::string_view method, float seconds) { engine().invoke(*this, method, seconds); }

void Component::start_routine(Routine r) { engine().start_routine(*this, std::move(r)); }

bool Component::call_method(std::string_view method) {
    const MethodInfo* m = class_ ? class_->method(method) : nullptr;
    if (!m) return false;
    // Calls directly rather than through guard_call as send_message does, so an exception reaches
    // the caller.
    m->call(*this);
    return true;
}

bool Component::has_method(std::string_view method) const { return class_ && class_->method(method); }

float Component::delta_time() const { return engine().delta_time(); }

void Component::log(std::string_view text) const { engine().log().debug(text); }

}  // namespace engine
