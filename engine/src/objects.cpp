// Creating, re-parenting, keeping alive and destroying objects; adding components.
#include "engine/engine.hpp"

#include "engine/scene_file.hpp"
#include "object_index.hpp"

namespace engine {

// Iterates over copies of the two root lists, so f may create, destroy or move roots: the loops'
// iterators stay valid and the copied pointers keep the visited roots in memory.
void Engine::walk_all(const std::function<void(SceneObject&)>& f) {
    auto roots = roots_;
    for (auto& r : roots) r->walk(f);
    auto kept = kept_;
    for (auto& r : kept) r->walk(f);
}

Ref<SceneObject> Engine::create_object(std::string name, const Ref<SceneObject>& parent) {
    auto obj = std::make_shared<SceneObject>(*this, std::move(name));
    if (SceneObject* p = parent.get()) {
        obj->parent_ = p;
        p->children_.push_back(obj);
        obj->refresh_active_in_tree();
        // A child of an object outside the index stays out as well, until add_tree takes in the
        // whole tree.
        if (p->indexed_) index_->add_tree(*obj);
    } else {
        roots_.push_back(obj);
        index_->add_tree(*obj);
    }
    return obj->self();
}

Ref<Component> Engine::add_component(SceneObject& obj, std::string_view type_name) {
    const ClassInfo* info = registry_.by_name(type_name);
    // An unknown type comes back as an empty reference that carries the reason; nothing is thrown
    // and obj is untouched.
    if (!info) return Ref<Component>::missing("no component type \"" + std::string(type_name) + "\"");
    auto c = info->make();
    c->class_ = info;
    obj.add_component(c);
    return Ref<Component>(c);
}

void Engine::on_component_added(Component& c) {
    c.seq_ = ++component_seq_;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    starts_due_ = true;
    if (c.wants_update()) updaters_.push_back(&c);
    if (auto* bc = dynamic_cast<BoxCollider*>(&c)) {
        ColliderSlot slot;
        slot.col = bc;
        slot.obj = &bc->object();
        colliders_.push_back(slot);
        note_switch();  // a collider that may be on
    }
    index_->component_added(c);
    // While a scene is built the fields are not yet set, so awake must wait; commit_roots calls
    // wake once the whole build has succeeded.
    if (building_) return;
    // A component added at run time to a live, active object wakes at once.
    SceneObject& o = c.object();
    if (o.indexed_ && o.active_in_hierarchy()) {  // indexed: in the scene or kept alive
        // Set before the call, so that a wake triggered from inside awake does not run it a second
        // time.
        c.awoken_ = true;
        guard_call(c, "awake", [&c] { c.awake(); });
    }
}

// Wakes a tree from the top down: an object's components first, then its children. An inactive
// object ends the descent, and awoken_ keeps a component from waking twice.
void Engine::wake(SceneObject& root) {
    if (root.destroyed() || !root.active_in_hierarchy()) return;
    // A copy, because awake may add or remove components; the copy also owns those still to come.
    auto comps = root.components_;
    for (auto& c : comps) {
        if (c->destroyed() || c->awoken_ || root.destroyed()) continue;
        c->awoken_ = true;
        starts_due_ = true;
        Component* raw = c.get();
        guard_call(*raw, "awake", [raw] { raw->awake(); });
    }
    // Copied after the components woke, so children they created are included; a child that has
    // since moved to another parent is skipped.
    auto children = root.children_;
    for (auto& ch : children)
        if (ch->parent_ == &root) wake(*ch);
}

void Engine::on_active_changed(SceneObject& obj) {
    if (!obj.active_in_hierarchy()) return;
    starts_due_ = true;
    // Colliders switched on with their object count their overlaps as new contacts.
    obj.walk([](SceneObject& o) {
        for (auto& c : o.components())
            if (auto* bc = dynamic_cast<BoxCollider*>(c.get())) bc->note_enabled();
    });
    if (!building_) wake(obj);
}

// Takes obj out of the list that owns it and hands that ownership to out, since erasing the entry
// could otherwise free the object. If no list holds it, out stays empty; on_reparented and
// keep_alive then fall back on shared_from_this.
void Engine::detach(SceneObject& obj, std::shared_ptr<SceneObject>& out) {
    auto take = [&](std::vector<std::shared_ptr<SceneObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == &obj) {
                out = *it;
                list.erase(it);
                return true;
            }
        return false;
    };
    if (obj.parent_) {
        take(obj.parent_->children_);
        obj.parent_ = nullptr;
        obj.touch_transform();
        obj.refresh_active_in_tree();
    } else if (!take(roots_)) {
        take(kept_);
    }
}

void Engine::on_reparented(SceneObject& obj, SceneObject* new_parent) {
    // A root keeps to the list (scene or kept-alive) that its old root was in.
    SceneObject* old_root = &obj;
    while (old_root->parent_) old_root = old_root->parent_;
    // Read before detach, which cuts the link to the old root. A child of a kept-alive root that
    // becomes a root itself thus goes into kept_.
    const bool was_kept = old_root->kept_alive_;
    std::shared_ptr<SceneObject> sp;
    detach(obj, sp);
    if (!sp) sp = obj.shared_from_this();
    if (new_parent) {
        obj.parent_ = new_parent;
        new_parent->children_.push_back(sp);
    } else {
        obj.kept_alive_ = was_kept;
        (was_kept ? kept_ : roots_).push_back(sp);
    }
    obj.touch_transform();
    obj.refresh_active_in_tree();
    starts_due_ = true;
    // The object goes last among its new siblings; it enters or leaves the scene with its new parent.
    const bool live = new_parent ? new_parent->indexed_ : true;
    if (obj.indexed_ && live)
        index_->moved(obj);
    else if (obj.indexed_)
        index_->remove_tree(obj);
    else if (live)
        index_->add_tree(obj);
}

void Engine::on_renamed(SceneObject& obj, const std::string& old_name) { index_->renamed(obj, old_name); }

// Flags the whole tree but frees nothing; code that still holds a reference can test destroyed().
void Engine::mark_destroyed(SceneObject& obj) {
    note_switch();
    obj.destroyed_ = true;
    for (auto& c : obj.components_) c->destroyed_ = true;
    for (auto& ch : obj.children_) mark_destroyed(*ch);
}

void Engine::destroy(const Ref<SceneObject>& obj) { destroy(obj.checked()); }

void Engine::destroy(SceneObject& obj) {
    if (obj.destroyed()) return;
    std::shared_ptr<SceneObject> sp;
    detach(obj, sp);
    index_->remove_tree(obj);
    mark_destroyed(obj);
    // The graveyard takes over ownership, so the object outlives this call even when one of its
    // own methods asked for the destruction.
    if (sp) graveyard_.push_back(std::move(sp));
    components_dirty_ = true;
}

void Engine::destroy_detached(SceneObject& obj) {
    index_->remove_tree(obj);
    mark_destroyed(obj);
    graveyard_.push_back(obj.shared_from_this());
    components_dirty_ = true;
}

// components_ holds raw pointers, so a removed component is parked here instead of being freed
// while they may still point at it.
void Engine::retire(std::shared_ptr<Component> c) {
    note_switch();
    retired_.push_back(std::move(c));
    components_dirty_ = true;
}

// Works on the root above obj, so one call on a child keeps its whole tree.
void Engine::keep_alive(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent_) root = root->parent_;
    if (root->kept_alive_) return;
    std::shared_ptr<SceneObject> sp;
    detach(*root, sp);
    if (!sp) sp = root->shared_from_this();
    root->kept_alive_ = true;
    kept_.push_back(sp);
    if (root->indexed_)
        index_->moved(*root);
    else
        index_->add_tree(*root);
}

Ref<SceneObject> Engine::instantiate(const Template& t) {
    if (!t) throw Missing("empty template");
    SceneBuilder builder(*this, t.source);
    auto roots = builder.build_template(*t.object);
    Ref<SceneObject> first = roots.empty() ? Ref<SceneObject>() : roots.front()->self();
    commit_roots(std::move(roots));
    return first;
}

// Two passes: each root is listed and indexed before the first awake runs, so an awake in the
// first root can already find objects of the last.
void Engine::commit_roots(std::vector<std::shared_ptr<SceneObject>> roots) {
    for (auto& r : roots) {
        r->refresh_active_in_tree(true);  // built with their flags as read
        roots_.push_back(r);
        index_->add_tree(*r);
    }
    for (auto& r : roots) wake(*r);
}

}  // namespace engine
