/*
 * Holds the objects, components, scenes, delayed calls and routines of a running engine and
 * advances them frame by frame. step() first frees what was destroyed earlier, then moves the
 * clock and runs its phases in a fixed order. Destruction has two stages: objects and components
 * are flagged and parked, and their raw pointers leave the component lists before the memory goes.
 * Awake, start, update and delayed calls run under a guard that logs exceptions. Loops around them
 * use copies or fixed counts, because a callback may change the same lists.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene_file.hpp"

namespace engine {

namespace {
// Points at the engine built last and does not own it.
Engine* g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw Missing("no engine is running");
    return *g_current;
}
bool Engine::has_current() { return g_current != nullptr; }

// The engine that was current is remembered and put back by the destructor, so engines can be
// nested as long as the inner one ends first.
Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), rng_(cfg_.seed), dt_(cfg_.delta_time), screen_(cfg_.screen) {
    register_engine_components(registry_);
    previous_current_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Routines first: their frames may hold Refs into the scene.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    services_.clear();
    if (g_current == this) g_current = previous_current_;
}

// Created on first use, so the data folder is settled then and an engine that asks for no
// preferences builds none.
Prefs& Engine::prefs() {
    if (!prefs_) {
        auto dir = cfg_.data_dir.empty() ? default_data_dir() : cfg_.data_dir;
        prefs_ = std::make_unique<Prefs>(log_, dir / "prefs.json");
    }
    return *prefs_;
}

// ---- guard ----

std::string Engine::describe(const Component& c, std::string_view callback) const {
    // For a type Door, callback start and object Gate the text is: Door.start on "Gate".
    std::string out = c.type_name();
    out += '.';
    out += callback;
    if (c.object_) {
        out += " on \"";
        out += c.object_->name();
        out += '"';
    }
    return out;
}

void Engine::report(std::string_view what, std::string_view message) {
    std::string line(what);
    line += ": ";
    line += message;
    log_.error(line);
}

// Keeps one failing callback from ending the frame. A Missing is logged without raising faults_,
// while other exceptions are logged and counted; the result is false in both cases.
bool Engine::guard(std::string_view what, const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const Missing& e) {
        report(what, e.what());
    } catch (const std::exception& e) {
        ++faults_;
        report(what, e.what());
    } catch (...) {
        ++faults_;
        report(what, "unknown exception");
    }
    return false;
}

// ---- objects ----

void Engine::walk_all(const std::function<void(SceneObject&)>& f) {
    // The lists are copied because f may create, destroy or move roots while the walk is under
    // way.
    auto roots = roots_;
    for (auto& r : roots) r->walk(f);
    auto kept = kept_;
    for (auto& r : kept) r->walk(f);
}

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

// Scene objects take precedence over kept-alive ones of the same name. Whether inactive objects
// are found depends on find_inactive_; find_any includes them regardless.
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

// The list the object is put in holds the shared ownership, while parent_ is a plain back pointer.
// Without a usable parent the object becomes a scene root.
Ref<SceneObject> Engine::create_object(std::string name, const Ref<SceneObject>& parent) {
    auto obj = std::make_shared<SceneObject>(*this, std::move(name));
    if (SceneObject* p = parent.get()) {
        obj->parent_ = p;
        p->children_.push_back(obj);
    } else {
        roots_.push_back(obj);
    }
    return obj->self();
}

Ref<Component> Engine::add_component(SceneObject& obj, std::string_view type_name) {
    const ClassInfo* info = registry_.by_name(type_name);
    if (!info) return Ref<Component>::missing("no component type \"" + std::string(type_name) + "\"");
    auto c = info->make();
    // Set before the object takes the component, because delayed calls look up their methods
    // through class_.
    c->class_ = info;
    obj.add_component(c);
    return Ref<Component>(c);
}

// Enters the component in the lists the frame phases run from. Appending keeps them in creation
// order. While a scene or template is being built nothing wakes here; wake() does that once the
// roots are in place.
void Engine::on_component_added(Component& c) {
    c.seq_ = ++component_seq_;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    if (c.wants_update()) updaters_.push_back(&c);
    if (auto* bc = dynamic_cast<BoxCollider*>(&c)) colliders_.push_back(bc);
    if (building_) return;
    // A component added at run time to a live, active object wakes at once.
    SceneObject& o = c.object();
    // An object whose root is in neither list is not part of the world yet, so its components must
    // not wake now.
    bool live = false;
    SceneObject* root = &o;
    while (root->parent_) root = root->parent_;
    for (auto& r : roots_) live = live || r.get() == root;
    for (auto& r : kept_) live = live || r.get() == root;
    if (live && o.active_in_hierarchy()) {
        // Set before the call, so a component that throws or re-enters wake() from awake is not
        // woken twice.
        c.awoken_ = true;
        guard_call(c, "awake", [&c] { c.awake(); });
    }
}

// Wakes parents before children and skips components already woken, so it may be called repeatedly
// on the same tree. Copies are walked because awake may change both lists; a child moved elsewhere
// meanwhile fails the parent test and is left out.
void Engine::wake(SceneObject& root) {
    if (root.destroyed() || !root.active_in_hierarchy()) return;
    auto comps = root.components_;
    for (auto& c : comps) {
        if (c->destroyed() || c->awoken_ || root.destroyed()) continue;
        c->awoken_ = true;
        Component* raw = c.get();
        guard_call(*raw, "awake", [raw] { raw->awake(); });
    }
    auto children = root.children_;
    for (auto& ch : children)
        if (ch->parent_ == &root) wake(*ch);
}

void Engine::on_active_changed(SceneObject& obj) {
    // Switching off needs no work here: the phases test the active state themselves.
    if (!obj.active_in_hierarchy()) return;
    // Colliders switched on with their object count their overlaps as new contacts.
    obj.walk([](SceneObject& o) {
        for (auto& c : o.components())
            if (auto* bc = dynamic_cast<BoxCollider*>(c.get())) bc->note_enabled();
    });
    if (!building_) wake(obj);
}

// Hands the list's ownership over through `out`, so that erasing the entry cannot free the object.
// `out` stays empty if no list held it.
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
    } else if (!take(roots_)) {
        take(kept_);
    }
}

void Engine::on_reparented(SceneObject& obj, SceneObject* new_parent) {
    // A root keeps to the list (scene or kept-alive) that its old root was in.
    SceneObject* old_root = &obj;
    while (old_root->parent_) old_root = old_root->parent_;
    // Has to be worked out before detach(), which clears parent_ and removes a root from its list.
    bool was_kept = false;
    for (auto& r : kept_) was_kept = was_kept || r.get() == old_root;
    std::shared_ptr<SceneObject> sp;
    detach(obj, sp);
    // An object that was in no list has no owner to hand over, so its own shared pointer is used.
    if (!sp) sp = obj.shared_from_this();
    if (new_parent) {
        obj.parent_ = new_parent;
        new_parent->children_.push_back(sp);
    } else {
        (was_kept ? kept_ : roots_).push_back(sp);
    }
}

// Sets flags through the whole subtree and frees nothing, so pointers held by the running phase
// stay valid.
void Engine::mark_destroyed(SceneObject& obj) {
    obj.destroyed_ = true;
    for (auto& c : obj.components_) c->destroyed_ = true;
    for (auto& ch : obj.children_) mark_destroyed(*ch);
}

void Engine::destroy(const Ref<SceneObject>& obj) { destroy(obj.checked()); }

// Takes the object out of the tree at once, but the graveyard keeps its memory until
// collect_components() runs at the start of the next step.
void Engine::destroy(SceneObject& obj) {
    if (obj.destroyed()) return;
    std::shared_ptr<SceneObject> sp;
    detach(obj, sp);
    mark_destroyed(obj);
    if (sp) graveyard_.push_back(std::move(sp));
    components_dirty_ = true;
}

void Engine::destroy_detached(SceneObject& obj) {
    mark_destroyed(obj);
    graveyard_.push_back(obj.shared_from_this());
    components_dirty_ = true;
}

void Engine::retire(std::shared_ptr<Component> c) {
    retired_.push_back(std::move(c));
    components_dirty_ = true;
}

// Moves the entire tree containing obj, since scene switches deal in roots. Calling it again for
// the same tree changes nothing.
void Engine::keep_alive(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent_) root = root->parent_;
    for (auto& k : kept_)
        if (k.get() == root) return;
    std::shared_ptr<SceneObject> sp;
    detach(*root, sp);
    if (!sp) sp = root->shared_from_this();
    kept_.push_back(sp);
}

Ref<SceneObject> Engine::instantiate(const Template& t) {
    if (!t) throw Missing("empty template");
    SceneBuilder builder(*this, t.source);
    auto roots = builder.build_template(*t.object);
    Ref<SceneObject> first = roots.empty() ? Ref<SceneObject>() : roots.front()->self();
    commit_roots(std::move(roots));
    return first;
}

// All roots join the scene before the first one wakes, so an awake can find objects of the sibling
// roots.
void Engine::commit_roots(std::vector<std::shared_ptr<SceneObject>> roots) {
    for (auto& r : roots) roots_.push_back(r);
    for (auto& r : roots) wake(*r);
}

// ---- scenes ----

std::filesystem::path Engine::scene_path(const std::string& name) const { return cfg_.scene_dir / (name + ".json"); }

void Engine::load_scene(std::string name) {
    // The first request of a frame wins.
    if (pending_scene_.empty()) pending_scene_ = std::move(name);
}

void Engine::switch_scene() {
    if (pending_scene_.empty()) return;
    std::string name = std::move(pending_scene_);
    // Cleared before anything wakes, so a load_scene call made from an awake below is kept for the
    // next frame.
    pending_scene_.clear();
    // A scene is named, never given as a path: names that could leave the scene folder are refused.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        log_.error("scene \"" + name + "\" not loaded: a scene name cannot hold a path");
        return;
    }
    auto path = scene_path(name);
    // With an error code exists() does not throw, and a path that cannot be examined is handled as
    // not found.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log_.error("scene \"" + name + "\" not found (no file " + path.string() + ")");
        return;
    }
    // The new scene is built completely before the old one is touched, so after a SceneError the
    // old scene simply carries on.
    std::vector<std::shared_ptr<SceneObject>> roots;
    try {
        SceneBuilder builder(*this, path.string());
        roots = builder.build_scene_file(path);
    } catch (const SceneError& e) {
        broken_scene_error_ = e.what();
        log_.error(std::string("scene \"") + name + "\" not loaded: " + e.what());
        return;
    }
    // Everything of the old scene ends; kept-alive objects stay.
    auto old = std::move(roots_);
    roots_.clear();
    for (auto& r : old) {
        mark_destroyed(*r);
        graveyard_.push_back(r);
    }
    components_dirty_ = true;
    scene_name_ = name;
    for (auto& r : roots) roots_.push_back(r);
    log_.emit("scene", name);
    // A copy, because awake may add or destroy roots.
    auto snapshot = roots_;
    for (auto& r : snapshot) wake(*r);
}

// ---- frame ----

void Engine::collect_components() {
    if (components_dirty_) {
        auto dead = [](const Component* c) { return c->destroyed(); };
        // These lists hold raw pointers and the test reads the component, so they must be purged
        // before the graveyard is emptied.
        std::erase_if(components_, dead);
        std::erase_if(unstarted_, dead);
        std::erase_if(updaters_, dead);
        std::erase_if(colliders_, dead);
        components_dirty_ = false;
    }
    // Only now may the memory of destroyed objects and components go.
    graveyard_.clear();
    retired_.clear();
}

// The clock moves first, so all phases of a frame see the same time_. Switching scenes ahead of
// run_starts() lets new components start and update within the frame that loads them.
void Engine::step() {
    collect_components();
    ++frame_;
    time_ += dt_;
    switch_scene();        // 1. scene switch and wake-ups
    run_starts();          // 2. starts, in file order
    run_contacts();        // 3. trigger contacts that began
    run_input();           // 4. pointer input, UI clicks and drags
    run_updates();         // 5. frame updates
    run_delayed_calls();   // 6. delayed calls that are due
    run_routines();        // 7. routine steps that are due
    // Indexed with a fresh size check, so a service registered during the phase neither breaks the
    // loop nor is left out.
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->tween_phase();  // 8. tweens
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->ads_phase();    // 9. ad events
}

void Engine::run_starts() {
    if (unstarted_.empty()) return;
    // Components added by a start callback lie beyond n and wait for the next frame. Indexing
    // stays valid even if the vector reallocates.
    size_t n = unstarted_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        // A component that is not ready, such as one on an inactive object, stays in the list and
        // is tried again each frame.
        if (c->destroyed() || c->started_ || !c->awoken_ || !c->enabled_ || !c->object_->active_in_hierarchy())
            continue;
        c->started_ = true;
        any = true;
        guard_call(*c, "start", [c] { c->start(); });
    }
    if (any) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

void Engine::run_updates() {
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        // started_ is required, so update cannot come before start. Components added during this
        // loop are not visited until the next frame.
        Component* c = updaters_[i];
        if (c->destroyed() || !c->started_ || !c->enabled_ || !c->object_->active_in_hierarchy()) continue;
        guard_call(*c, "update", [c] { c->update(); });
    }
}

// ---- delayed calls ----

namespace {
struct CallLater {
    template <class C>
    bool operator()(const C& a, const C& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};
}  // namespace

void Engine::invoke(Component& c, std::string_view method, float seconds) {
    calls_.push_back({time_ + static_cast<double>(seconds), ++call_seq_, c.weak_from_this(), std::string(method)});
    std::push_heap(calls_.begin(), calls_.end(), CallLater{});
}

size_t Engine::pending_calls() const { return calls_.size(); }

void Engine::run_delayed_calls() {
    uint64_t last = call_seq_;  // calls queued while this phase runs wait for the next frame
    std::vector<DelayedCall> later;
    while (!calls_.empty() && calls_.front().due <= time_) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        DelayedCall call = std::move(calls_.back());
        calls_.pop_back();
        // Sequence numbers above `last` belong to calls queued by this very loop. They return to
        // the heap after it, since pushing them back now would make them come up again
        // immediately.
        if (call.seq > last) {
            later.push_back(std::move(call));
            continue;
        }
        auto c = call.target.lock();
        // Calls to dead components are dropped silently.
        if (!c || c->destroyed()) continue;
        const MethodInfo* m = c->class_ ? c->class_->method(call.method) : nullptr;
        if (!m) continue;  // a name the class lacks calls nothing
        Component* raw = c.get();
        guard_call(*raw, call.method, [m, raw] { m->call(*raw); });
    }
    for (auto& c : later) {
        calls_.push_back(std::move(c));
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
    }
}

// ---- routines ----

void Engine::start_routine(Component& c, Routine r) {
    // From here on this function owns the coroutine frame and must destroy it or pass it to a
    // slot.
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume();  // the first step runs now, inside the caller
    if (h.promise().error) {
        // The exception is copied out first, because the promise holding it goes with the frame.
        // It reaches the caller of start_routine, unlike errors in later steps, which are logged.
        auto err = h.promise().error;
        h.destroy();
        std::rethrow_exception(err);
    }
    if (h.done()) {
        h.destroy();
        return;
    }
    RoutineSlot slot;
    slot.owner = c.weak_from_this();
    slot.handle = h;
    slot.frame = frame_;
    slot.frame_wait = h.promise().wait.kind == RoutineWait::Kind::Frame;
    slot.due = time_ + h.promise().wait.seconds;
    routines_.push_back(slot);
}

void Engine::run_routines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, since a resumed routine may start another and make routines_ reallocate. Changes
        // are therefore written back through the index.
        RoutineSlot slot = routines_[i];
        if (!slot.handle) continue;
        auto owner = slot.owner.lock();
        if (!owner || owner->destroyed()) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        // A frame wait begun in frame 10 is due in frame 11. A wait of 0.5 seconds begun at time
        // 2.0 is due once time_ reaches 2.5.
        bool due = slot.frame_wait ? frame_ > slot.frame : time_ >= slot.due;
        if (!due) continue;
        Component* raw = owner.get();
        Routine::Handle h = slot.handle;
        guard_call(*raw, "routine", [h] {
            h.resume();
            // Rethrown inside the guard so that the error is logged; the routine is then ended
            // below.
            if (h.promise().error) std::rethrow_exception(h.promise().error);
        });
        if (h.done() || h.promise().error) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        routines_[i].frame = frame_;
        routines_[i].frame_wait = h.promise().wait.kind == RoutineWait::Kind::Frame;
        routines_[i].due = time_ + h.promise().wait.seconds;
    }
    // Finished slots are removed after the loop, so the indexes used in it do not shift.
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

// ---- platform ----

int Engine::random_range(int min_inclusive, int max_exclusive) {
    // An empty or reversed range gives the minimum without drawing a number.
    if (max_exclusive <= min_inclusive) return min_inclusive;
    // The 64-bit subtraction avoids int overflow for wide ranges. From 1 to 7 the span is 6, so
    // the result lies in 1 to 6.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min_inclusive);
    return static_cast<int>(min_inclusive + static_cast<int64_t>(rng_() % span));
}

// Dropping the low 8 bits of a 32-bit draw leaves 24, which a float holds exactly, so the result
// can be 0 but stays below 1.
float Engine::random_value() { return static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24); }

void Engine::open_url(const std::string& url) { log_.emit("url", url); }

// ---- free helpers ----

Ref<SceneObject> find(std::string_view name) { return Engine::current().find(name); }
void debug_log(std::string_view text) { Engine::current().log().debug(text); }

}  // namespace engine
