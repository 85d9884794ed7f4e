// Trigger contacts, pointer input, UI and cameras.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.hpp"

namespace engine {

namespace {

// A world-space snapshot of one collider, built by make_box for a single use. The col pointer does
// not own the collider, so a Box must not be kept past the collider's lifetime.
struct Box {
    Vec3 c;                   // world centre
    std::array<Vec3, 3> ax;   // unit axes
    Vec3 h;                   // half extents along the axes
    Vec3 lo, hi;              // axis-aligned bounds
    BoxCollider* col;
    // id orders the two sides of a Contact. gen is compared along with it, so a collider whose
    // generation has changed makes a known pair count as new.
    uint64_t id, gen;
    bool trigger;
    bool aligned;             // unrotated: the bounds are the box itself
};

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Box make_box(BoxCollider& bc) {
    SceneObject& o = bc.object();
    Box b;
    b.col = &bc;
    b.id = bc.sequence();
    b.gen = bc.generation();
    b.trigger = bc.is_trigger;
    b.c = o.transform_point(bc.center);
    Mat3 r = o.world_rotation();
    b.aligned = r.is_identity();
    Vec3 s = o.lossy_scale();
    // The columns of the rotation matrix are the box's own x, y and z directions as seen in the
    // world.
    b.ax = {Vec3{r.m[0][0], r.m[1][0], r.m[2][0]}, Vec3{r.m[0][1], r.m[1][1], r.m[2][1]},
            Vec3{r.m[0][2], r.m[1][2], r.m[2][2]}};
    // Half extents must not be negative, and a mirrored object has a negative scale: size 2 at
    // scale -3 gives fabs(-6) * 0.5 = 3.
    b.h = {std::fabs(bc.size.x * s.x) * 0.5f, std::fabs(bc.size.y * s.y) * 0.5f, std::fabs(bc.size.z * s.z) * 0.5f};
    Vec3 e{};
    // hh[0..2] reads x, y and z in turn, which relies on Vec3 holding its three floats side by
    // side in that order.
    const float* hh = &b.h.x;
    for (int i = 0; i < 3; ++i) {
        // The reach along a world axis is the sum of what each box axis contributes to it. With
        // half extents of 1 and a 45 degree turn about z, e.x is 0.707 + 0.707 = 1.414, so the
        // bounds enclose the turned corners.
        e.x += std::fabs(b.ax[i].x) * hh[i];
        e.y += std::fabs(b.ax[i].y) * hh[i];
        e.z += std::fabs(b.ax[i].z) * hh[i];
    }
    b.lo = b.c - e;
    b.hi = b.c + e;
    return b;
}

// Separating-axis test of two oriented boxes; touching faces do not overlap.
bool overlap(const Box& a, const Box& b) {
    // Two convex boxes are apart exactly when some axis separates their projections. For boxes it
    // is enough to try the 3 + 3 face directions and the 9 cross products of their edges.
    Vec3 t = b.c - a.c;
    const float* ah = &a.h.x;
    const float* bh = &b.h.x;
    auto separated = [&](const Vec3& axis) {
        float len2 = dot(axis, axis);
        // Parallel edges give a cross product of nearly zero. Without this test the comparison
        // below would become 0 >= 0 and report overlapping boxes as separated.
        if (len2 < 1e-12f) return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += std::fabs(dot(a.ax[i], axis)) * ah[i];
            rb += std::fabs(dot(b.ax[i], axis)) * bh[i];
        }
        // The axis need not have unit length, since both sides grow with it equally. With half
        // extents of 1 and centres 2 apart, 2 >= 1 + 1 counts as separated.
        return std::fabs(dot(t, axis)) >= ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.ax[i]) || separated(b.ax[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(a.ax[i], b.ax[j]))) return false;
    return true;
}

// Distance along +z at which a ray from `origin` enters the box, or -1.
float ray_z(const Box& b, Vec3 origin) {
    // Clips the ray against the three pairs of faces in the box's own axes. [tmin, tmax] is the
    // stretch inside all slabs so far, and the ray misses once that stretch is empty.
    const float* hh = &b.h.x;
    float tmin = -1e30f, tmax = 1e30f;
    Vec3 d{0, 0, 1};
    Vec3 p = origin - b.c;
    for (int i = 0; i < 3; ++i) {
        float e = dot(b.ax[i], p), f = dot(b.ax[i], d);
        // A ray parallel to a pair of faces has no crossing to compute, so it misses unless its
        // origin already lies between them.
        if (std::fabs(f) > 1e-9f) {
            float t1 = (-hh[i] - e) / f, t2 = (hh[i] - e) / f;
            // A ray running against the axis meets the far face first; the swap keeps t1 as the
            // entry and t2 as the exit.
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1;
        } else if (e < -hh[i] || e > hh[i]) {
            return -1;
        }
    }
    if (tmax < 0) return -1;
    // An origin inside the box has its entry behind it and yields 0, which callers can tell from
    // the -1 of a miss.
    return tmin < 0 ? 0 : tmin;
}

// Works on a copy of the list, as a callback may add or remove components. The conditions are
// tested again before each call, so a component destroyed or disabled by an earlier one is passed
// over.
void for_components(SceneObject& o, const std::function<void(Component&)>& f) {
    auto comps = o.components();
    for (auto& c : comps)
        if (!c->destroyed() && c->enabled() && !o.destroyed()) f(*c);
}

}  // namespace

// The strict order that std::sort and std::set_difference in run_contacts depend on. Generations
// take part, so the same two colliders with a new generation form a different contact.
bool Engine::Contact::operator<(const Contact& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (ga != o.ga) return ga < o.ga;
    return gb < o.gb;
}

// Builds a box for each active collider, finds the pairs that meet now and reports those absent
// from contacts_, the result of the previous run. A pair that parts drops out of contacts_ and is
// reported again when it next meets.
void Engine::run_contacts() {
    thread_local std::vector<Box> boxes;
    boxes.clear();
    for (BoxCollider* bc : colliders_) {
        if (bc->destroyed() || !bc->enabled() || !bc->object().active_in_hierarchy()) continue;
        boxes.push_back(make_box(*bc));
    }
    // Only pairs with a trigger count: each trigger against every box, bounds first, then the exact test.
    thread_local std::vector<size_t> triggers;
    triggers.clear();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].trigger) triggers.push_back(i);
    std::vector<Contact> now;
    for (size_t t : triggers) {
        const Box& p = boxes[t];
        for (size_t j = 0; j < boxes.size(); ++j) {
            const Box& q = boxes[j];
            // Also keeps a trigger from meeting itself. With triggers at 2 and 5, the pair is
            // taken at t = 2, j = 5 and skipped at t = 5, j = 2.
            if (q.trigger && j <= t) continue;  // a pair of triggers is met once
            if (p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y ||
                p.hi.z <= q.lo.z || q.hi.z <= p.lo.z)
                continue;
            if (&p.col->object() == &q.col->object()) continue;
            if (!(p.aligned && q.aligned) && !overlap(p, q)) continue;
            // Putting the lower id first gives a pair the same Contact whichever of the two was
            // the outer box.
            const Box& a = p.id < q.id ? p : q;
            const Box& b = p.id < q.id ? q : p;
            now.push_back({a.id, b.id, a.gen, b.gen});
        }
    }
    std::sort(now.begin(), now.end());
    if (now == contacts_) return;
    std::vector<Contact> fresh;
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(fresh));
    // Stored before any callback runs, so what the callbacks do cannot alter what the next frame
    // compares against.
    contacts_ = std::move(now);
    if (fresh.empty()) return;

    // Contacts hold ids, not pointers. The shared_ptr handed back keeps the collider alive while
    // callbacks run.
    auto collider_by_id = [&](uint64_t id) -> std::shared_ptr<BoxCollider> {
        for (const Box& b : boxes)
            if (b.id == id) return std::static_pointer_cast<BoxCollider>(b.col->shared_from_this());
        return nullptr;
    };
    for (const Contact& c : fresh) {
        auto a = collider_by_id(c.a);
        auto b = collider_by_id(c.b);
        // Each side hears of the other, the lower-numbered collider's object first.
        for (int side = 0; side < 2; ++side) {
            auto& self = side == 0 ? a : b;
            auto& other = side == 0 ? b : a;
            // Tested for each side anew, because the first side's callbacks may have destroyed
            // either collider.
            if (!self || !other || self->destroyed() || other->destroyed()) continue;
            Ref<BoxCollider> other_ref(other);
            for_components(self->object(), [&](Component& comp) {
                guard_call(comp, "on_trigger_enter", [&comp, &other_ref] { comp.on_trigger_enter(other_ref); });
            });
        }
    }
}

// ---- pointer ----

void Engine::pointer_press(Vec2 px) { pointer_ops_.push_back({PointerOp::Press, px, {}}); }
void Engine::pointer_move(Vec2 px) { pointer_ops_.push_back({PointerOp::Move, px, {}}); }
void Engine::pointer_release() { pointer_ops_.push_back({PointerOp::Release, pointer_, {}}); }
// Queued like the pointer operations, so run_input handles clicks in their order of arrival among
// presses and releases.
void Engine::ui_click(const Ref<SceneObject>& obj) { pointer_ops_.push_back({PointerOp::Click, {}, obj}); }

// Casts a ray along +z from the pressed point at the camera's depth and picks the nearest solid
// collider. Triggers are ignored, and on equal distance the collider earlier in the list wins.
void Engine::world_press(Vec2 px) {
    auto cam = main_camera();
    if (!cam) return;
    Vec3 origin = screen_to_world(px, 0);
    SceneObject* best = nullptr;
    float best_t = 0;
    for (BoxCollider* bc : colliders_) {
        if (bc->destroyed() || !bc->enabled() || bc->is_trigger || !bc->object().active_in_hierarchy()) continue;
        float t = ray_z(make_box(*bc), origin);
        if (t < 0) continue;
        if (!best || t < best_t) {
            best = &bc->object();
            best_t = t;
        }
    }
    if (!best) return;
    pressed_obj_ = best->self();
    for_components(*best, [&](Component& c) { guard_call(c, "on_pointer_down", [&c] { c.on_pointer_down(); }); });
}

// Drains the queue in order. Operations queued by a callback during the loop are handled in this
// same call, which is why each one is copied and popped before it is acted on.
void Engine::run_input() {
    while (!pointer_ops_.empty()) {
        PointerOp op = pointer_ops_.front();
        pointer_ops_.pop_front();
        switch (op.kind) {
            case PointerOp::Press:
                pointer_ = op.pos;
                held_ = true;
                world_press(op.pos);
                ui_press(op.pos);
                break;
            case PointerOp::Move:
                pointer_ = op.pos;
                // The first move after a press on a UI object turns it into a drag, however short
                // the move: on_begin_drag and then on_drag get the same position. Later moves send
                // on_drag alone.
                if (SceneObject* d = ui_dragged_.get()) {
                    PointerEvent e{pointer_};
                    for_components(*d, [&](Component& c) { guard_call(c, "on_drag", [&] { c.on_drag(e); }); });
                } else if (SceneObject* p = ui_pressed_.get()) {
                    ui_dragged_ = p->self();
                    PointerEvent e{pointer_};
                    for_components(*p, [&](Component& c) {
                        guard_call(c, "on_begin_drag", [&] { c.on_begin_drag(e); });
                    });
                    // The reference is read again because on_begin_drag may have destroyed the
                    // object.
                    if (SceneObject* d2 = ui_dragged_.get())
                        for_components(*d2, [&](Component& c) { guard_call(c, "on_drag", [&] { c.on_drag(e); }); });
                }
                break;
            case PointerOp::Release:
                held_ = false;
                // Takes the position of the last press or move already processed; the one stored
                // in the operation was read at queueing time and may be older.
                ui_release(pointer_);
                if (SceneObject* p = pressed_obj_.get())
                    for_components(*p, [&](Component& c) { guard_call(c, "on_pointer_up", [&c] { c.on_pointer_up(); }); });
                pressed_obj_ = {};
                break;
            case PointerOp::Click:
                if (SceneObject* o = op.target.get()) {
                    if (current_event_system()) {
                        if (auto b = o->get<Button>()) b->click();
                    }
                }
                break;
        }
    }
    // Drag steps every frame while held, also without movement.
    if (held_)
        if (SceneObject* p = pressed_obj_.get())
            for_components(*p, [&](Component& c) { guard_call(c, "on_pointer_drag", [&c] { c.on_pointer_drag(); }); });
}

// ---- UI ----

namespace {
bool under_canvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent_ptr())
        for (auto& c : p->components())
            if (!c->destroyed() && dynamic_cast<Canvas*>(c.get())) return true;
    return false;
}
}  // namespace

// The image is a rectangle centred on the object's position, which is compared with pixels
// directly; rotation plays no part. At x = 200, width 100 and scale 0.5 the hit range is 175 to
// 225, both ends included.
bool Engine::ui_hit(SceneObject& obj, Vec2 px) const {
    Vec2 size{};
    bool target = false;
    if (auto img = obj.get<Image>(); img && img->enabled() && img->raycast_target) {
        size = img->size;
        target = true;
    }
    if (!target) return false;
    Vec3 p = obj.position();
    Vec3 s = obj.lossy_scale();
    float hw = std::fabs(size.x * s.x) * 0.5f, hh = std::fabs(size.y * s.y) * 0.5f;
    return px.x >= p.x - hw && px.x <= p.x + hw && px.y >= p.y - hh && px.y <= p.y + hh;
}

void Engine::ui_press(Vec2 px) {
    ui_pressed_ = {};
    ui_dragged_ = {};
    if (!current_event_system()) return;
    SceneObject* top = nullptr;  // the last hit in scene order is drawn on top
    walk_all([&](SceneObject& o) {
        if (o.active_in_hierarchy() && under_canvas(o) && ui_hit(o, px)) top = &o;
    });
    if (top) ui_pressed_ = top->self();
}

// Both references are cleared before any callback. A drag ends with on_end_drag and no click;
// otherwise the button is clicked if the pointer is still over the object that was pressed.
void Engine::ui_release(Vec2 px) {
    SceneObject* pressed = ui_pressed_.get();
    SceneObject* dragged = ui_dragged_.get();
    ui_pressed_ = {};
    ui_dragged_ = {};
    if (dragged) {
        PointerEvent e{px};
        for_components(*dragged, [&](Component& c) { guard_call(c, "on_end_drag", [&] { c.on_end_drag(e); }); });
        return;
    }
    if (pressed && ui_hit(*pressed, px))
        if (auto b = pressed->get<Button>()) b->click();
}

namespace {
// The first active object in scene order (scene first, then kept-alive objects) that carries an enabled T
// and passes `ok`.
template <class T, class Ok>
T* first_active(const std::vector<std::shared_ptr<SceneObject>>& scene,
                const std::vector<std::shared_ptr<SceneObject>>& kept, Ok ok) {
    // An inactive object hides its whole subtree, whereas an object refused by `ok` is merely
    // skipped itself and its children are still searched.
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
}  // namespace

Ref<EventSystem> Engine::current_event_system() {
    if (auto* es = first_active<EventSystem>(roots_, kept_, [](SceneObject&) { return true; }))
        return es->self<EventSystem>();
    return Ref<EventSystem>::missing("no event system");
}

// Searched afresh on each call, so a camera that is switched off or destroyed gives way to the
// next match without any bookkeeping.
Ref<Camera> Engine::main_camera() {
    if (auto* cam = first_active<Camera>(roots_, kept_, [](SceneObject& o) { return o.compare_tag("MainCamera"); }))
        return cam->self<Camera>();
    return Ref<Camera>::missing("no main camera");
}

// Maps pixels to -1..1 across the view and scales by its half size. On a screen 800 wide, x = 600
// gives 600 / 800 * 2 - 1 = 0.5, halfway from the centre to the right edge. A main camera is
// required, so world_press checks for one first.
Vec3 Engine::screen_to_world(Vec2 px, float depth) {
    Camera& cam = main_camera().checked();
    Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    return {c.x + (px.x / screen_.x * 2 - 1) * hw, c.y + (px.y / screen_.y * 2 - 1) * hh, c.z + depth};
}

// The inverse of screen_to_world for x and y; the depth of the point is dropped.
Vec2 Engine::world_to_screen(Vec3 w) {
    Camera& cam = main_camera().checked();
    Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    return {((w.x - c.x) / hw + 1) * 0.5f * screen_.x, ((w.y - c.y) / hh + 1) * 0.5f * screen_.y};
}

// Runs a copy of the bindings, since a called method may edit on_click. A binding without a target
// is reported and the rest still run; true means the button accepted the click, not that the calls
// succeeded.
bool Button::click() {
    if (!clickable()) return false;
    Engine& e = engine();
    auto bindings = on_click;
    for (auto& b : bindings) {
        Component* target = b.target.get();
        if (!target) {
            e.report("button \"" + object().name() + "\"", b.target.describe());
            continue;
        }
        e.guard_call(*target, b.method, [target, &b] { target->call_method(b.method); });
    }
    return true;
}

}  // namespace engine
