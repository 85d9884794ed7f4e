// Generated scenes played frame by frame: objects move, turn and scale, colliders and objects switch on and
// off, objects are renamed, re-parented, kept alive, created and destroyed, and scenes switch. Every frame the
// engine's contacts, finds, presses and camera and event-system lookups are checked against a plain walk of
// the scene and a test of every pair of boxes, kept here as the reference.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/box_shape.hpp"
#include "test_support.hpp"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

struct Heard {
    uint64_t object, other;  // the hearing object's id, the other collider's sequence number
    bool operator==(const Heard&) const = default;
};
std::vector<Heard>& heard() {
    static std::vector<Heard> h;
    return h;
}

class Ear : public engine::Component {
public:
    bool wants_update() const override { return false; }
    void on_trigger_enter(Ref<BoxCollider> other) override { heard().push_back({object().id(), other->sequence()}); }
};

// ---- the reference: walks of the whole scene ----

// Every object in scene order (the current scene, then the kept-alive roots, depth first), with whether it is
// active in the hierarchy.
template <class F>
void walk(engine::Engine& e, F&& f) {
    auto below = [&f](auto& self, SceneObject& o, bool active) -> void {
        active = active && o.active_self();
        f(o, active);
        for (auto& c : o.children()) self(self, *c, active);
    };
    for (auto& r : e.roots()) below(below, *r, true);
    for (auto& r : e.kept_roots()) below(below, *r, true);
}

SceneObject* walk_find(engine::Engine& e, const std::string& name, bool inactive) {
    SceneObject* hit = nullptr;
    walk(e, [&](SceneObject& o, bool active) {
        if (!hit && o.name() == name && (active || inactive)) hit = &o;
    });
    return hit;
}

template <class T>
T* walk_first(engine::Engine& e, const std::string& tag) {
    T* hit = nullptr;
    walk(e, [&](SceneObject& o, bool active) {
        if (hit || !active || (!tag.empty() && !o.compare_tag(tag))) return;
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed() && t->enabled()) {
                hit = t;
                return;
            }
    });
    return hit;
}

// The colliders that take part, in creation order.
std::vector<BoxCollider*> live_colliders(engine::Engine& e) {
    std::vector<BoxCollider*> out;
    walk(e, [&](SceneObject& o, bool active) {
        if (!active) return;
        for (auto& c : o.components())
            if (auto* bc = dynamic_cast<BoxCollider*>(c.get()); bc && !bc->destroyed() && bc->enabled())
                out.push_back(bc);
    });
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sequence() < b->sequence(); });
    return out;
}

struct Pair {
    uint64_t a, b, ga, gb;
    auto operator<=>(const Pair&) const = default;
};

// Every pair of boxes, at least one a trigger, that overlaps now.
std::vector<Pair> overlaps(engine::Engine& e, std::vector<engine::Box>& boxes) {
    boxes.clear();
    for (BoxCollider* bc : live_colliders(e)) boxes.push_back(engine::make_box(*bc));
    std::vector<Pair> now;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const engine::Box& p = boxes[i];
            const engine::Box& q = boxes[j];
            if (!p.trigger && !q.trigger) continue;
            if (p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y ||
                p.hi.z <= q.lo.z || q.hi.z <= p.lo.z)
                continue;
            if (&p.col->object() == &q.col->object()) continue;
            if (!(p.aligned && q.aligned) && !engine::overlap(p, q)) continue;
            now.push_back({p.id, q.id, p.gen, q.gen});  // ids ascend with i
        }
    std::sort(now.begin(), now.end());
    return now;
}

// The object a press at `px` lands on: the nearest solid box under it, ties to the collider made first.
SceneObject* walk_pick(engine::Engine& e, engine::Vec2 px) {
    if (!walk_first<engine::Camera>(e, "MainCamera")) return nullptr;
    Vec3 origin = e.screen_to_world(px, 0);
    SceneObject* best = nullptr;
    float best_t = 0;
    for (BoxCollider* bc : live_colliders(e)) {
        if (bc->is_trigger) continue;
        float t = engine::ray_z(engine::make_box(*bc), origin);
        if (t < 0) continue;
        if (!best || t < best_t) {
            best = &bc->object();
            best_t = t;
        }
    }
    return best;
}

// ---- the generated play ----

const std::vector<std::string> kNames = {"crane", "brick", "wheel", "hand-1", "Main Camera"};

class SceneReference : public EngineTest {
protected:
    std::mt19937 rng_;
    std::vector<Ref<SceneObject>> objects_;
    std::vector<Pair> last_;  // the reference's overlaps of the last frame
    std::vector<engine::Box> boxes_;

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    Ref<SceneObject> any_object() {
        std::erase_if(objects_, [](const Ref<SceneObject>& o) { return !o; });
        if (objects_.empty()) return {};
        return objects_[static_cast<size_t>(pick(static_cast<int>(objects_.size())))];
    }

    void create() {
        Ref<SceneObject> parent = chance(0.3) ? any_object() : Ref<SceneObject>();
        auto o = e().create_object(kNames[static_cast<size_t>(pick(4))], parent);
        o->set_local_position({uniform(-6, 6), uniform(-4, 4), uniform(-0.5f, 0.5f)});
        o->add<Ear>();
        if (chance(0.8)) {
            auto& box = o->add<BoxCollider>();
            box.size = {uniform(0.2f, 2), uniform(0.2f, 2), 1};
            box.is_trigger = chance(0.3);
            if (chance(0.1)) o->add<BoxCollider>().is_trigger = true;  // a second collider on the same object
        }
        objects_.push_back(o);
    }

    void change() {
        auto o = any_object();
        if (!o) return create();
        auto box = o->get<BoxCollider>();
        switch (pick(14)) {
            case 0: o->set_local_position({uniform(-6, 6), uniform(-4, 4), uniform(-0.5f, 0.5f)}); break;
            case 1: o->set_local_position(o->local_position() + Vec3{uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f), 0}); break;
            case 2: o->set_local_euler({chance(0.2) ? uniform(0, 90) : 0.0f, 0, uniform(0, 90)}); break;
            case 3: o->set_local_scale({uniform(0.3f, 2), uniform(0.3f, 2), 1}); break;
            case 4:
                if (box) box->set_enabled(!box->enabled());
                break;
            case 5:
                if (box) box->is_trigger = !box->is_trigger;
                break;
            case 6: o->set_active(!o->active_self()); break;
            case 7: o->set_name(kNames[static_cast<size_t>(pick(static_cast<int>(kNames.size())))]); break;
            case 8: o->set_parent(chance(0.3) ? Ref<SceneObject>() : any_object(), chance(0.5)); break;
            case 9: e().destroy(o); break;
            case 10: create(); break;
            case 11: {
                SceneObject* root = o.get();
                while (root->parent_ptr()) root = root->parent_ptr();
                if (chance(0.3)) e().keep_alive(*root);
                break;
            }
            case 12:
                if (!o->get<engine::Camera>()) o->add<engine::Camera>();
                o->set_tag(o->compare_tag("MainCamera") ? "" : "MainCamera");
                break;
            case 13: {
                // Unbounded and undefined bounds: the broad phase sets such boxes apart.
                const float inf = std::numeric_limits<float>::infinity();
                if (chance(0.5))
                    o->set_local_scale({inf, 1, 1});
                else
                    o->set_local_position({std::nanf(""), 0, 0});
                break;
            }
        }
    }

    void check_finds(const char* when) {
        for (const std::string& name : kNames) {
            EXPECT_EQ(e().find(name).get(), walk_find(e(), name, false)) << name << " " << when;
            EXPECT_EQ(e().find_any(name).get(), walk_find(e(), name, true)) << name << " " << when;
        }
    }

    // One frame: changes, an optional press, the step, and the checks.
    void frame(int f) {
        std::erase_if(objects_, [](const Ref<SceneObject>& o) { return !o; });
        while (objects_.size() < 30) create();  // scene switches and destruction thin the scene out
        for (int i = 0, n = 1 + pick(5); i < n; ++i) {
            change();
            const std::string& name = kNames[static_cast<size_t>(pick(static_cast<int>(kNames.size())))];
            ASSERT_EQ(e().find(name).get(), walk_find(e(), name, false)) << name << " after a change";
        }
        if (f % 40 == 39) e().load_scene("stage");
        const bool press = f % 2 == 0 && !e().scene_load_pending();
        engine::Vec2 at{uniform(0, 960), uniform(0, 640)};
        SceneObject* expected_press = press ? walk_pick(e(), at) : nullptr;
        if (press) e().pointer_press(at);
        const bool switching = e().scene_load_pending();

        e().step();

        std::vector<Pair> now = overlaps(e(), boxes_);
        std::vector<Pair> fresh;
        std::set_difference(now.begin(), now.end(), last_.begin(), last_.end(), std::back_inserter(fresh));
        last_ = std::move(now);
        std::vector<Heard> expected;
        auto object_of = [&](uint64_t id) {
            for (const engine::Box& b : boxes_)
                if (b.id == id) return b.col->object().id();
            return uint64_t{0};
        };
        for (const Pair& p : fresh) {
            expected.push_back({object_of(p.a), p.b});
            expected.push_back({object_of(p.b), p.a});
        }
        EXPECT_EQ(heard(), expected) << "contacts in frame " << f << (switching ? " (scene switch)" : "");
        heard().clear();

        check_finds("after the frame");
        EXPECT_EQ(e().main_camera().get(), walk_first<engine::Camera>(e(), "MainCamera"));
        EXPECT_EQ(e().current_event_system().get(), walk_first<engine::EventSystem>(e(), ""));
        if (press) {
            EXPECT_EQ(e().pressed_object().get(), expected_press) << "press in frame " << f;
            e().pointer_release();
        }
    }

    void play(uint32_t seed, int frames) {
        rng_.seed(seed);
        heard().clear();
        last_.clear();
        objects_.clear();
        load("stage");
        for (int i = 0; i < 40; ++i) create();
        for (int f = 0; f < frames && !HasFailure(); ++f) frame(f);
        EXPECT_EQ(errors(), 0u);
    }
};

TEST_F(SceneReference, ContactsFindsAndPressesMatchTheWalkOfTheScene) {
    for (uint32_t seed = 1; seed <= 8 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play(seed, 160);
        restart();
    }
}

}  // namespace
}  // namespace enginetest
