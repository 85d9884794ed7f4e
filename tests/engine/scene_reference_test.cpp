// Generated scenes played frame by frame: objects move, turn and scale, colliders and objects switch on and
// off, colliders change their shape, objects are renamed, re-parented, kept alive, created and destroyed, and
// scenes switch; world transforms are read in between, so that the engine's cached ones are in use. Every frame
// the engine's contacts, finds, presses, camera and event-system lookups, world transforms and active flags
// are checked against a plain walk of the scene, transforms composed afresh and a test of every pair of boxes,
// kept here as the reference. One play spreads many boxes as a square, one scatters few.
#include <algorithm>
#include <cmath>
#include <cstring>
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

// World transforms composed afresh from the local values, as the engine composes them.
Vec3 plain_point(const SceneObject& o, Vec3 p) {
    const Vec3 s = o.local_scale(), r = o.local_euler();
    Vec3 v{p.x * s.x, p.y * s.y, p.z * s.z};
    if (r.x != 0 || r.y != 0 || r.z != 0) v = engine::rotation_from_euler(r) * v;
    v = v + o.local_position();
    return o.parent_ptr() ? plain_point(*o.parent_ptr(), v) : v;
}
Vec3 plain_position(const SceneObject& o) {
    return o.parent_ptr() ? plain_point(*o.parent_ptr(), o.local_position()) : o.local_position();
}
engine::Mat3 plain_rotation(const SceneObject& o) {
    engine::Mat3 r = engine::rotation_from_euler(o.local_euler());
    for (const SceneObject* p = o.parent_ptr(); p; p = p->parent_ptr()) {
        const Vec3 e = p->local_euler();
        if (e.x != 0 || e.y != 0 || e.z != 0) r = engine::rotation_from_euler(e) * r;
    }
    return r;
}
Vec3 plain_scale(const SceneObject& o) {
    Vec3 s = o.local_scale();
    for (const SceneObject* p = o.parent_ptr(); p; p = p->parent_ptr()) {
        const Vec3 ps = p->local_scale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}
template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// ---- the generated play ----

const std::vector<std::string> kNames = {"crane", "brick", "wheel", "hand-1", "Main Camera"};

class SceneReference : public EngineTest {
protected:
    std::mt19937 rng_;
    std::vector<Ref<SceneObject>> objects_;
    std::vector<Pair> last_;  // the reference's overlaps of the last frame
    std::vector<engine::Box> boxes_;
    bool grid_ = false;  // the square layout: many boxes, close together

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    Ref<SceneObject> any_object() {
        std::erase_if(objects_, [](const Ref<SceneObject>& o) { return !o; });
        if (objects_.empty()) return {};
        return objects_[static_cast<size_t>(pick(static_cast<int>(objects_.size())))];
    }

    Vec3 somewhere() {
        if (!grid_) return {uniform(-6, 6), uniform(-4, 4), uniform(-0.5f, 0.5f)};
        // 1.5 apart in a square of 20 x 20, a little off the grid points now and then.
        const int k = pick(400);
        const float jitter = chance(0.3) ? uniform(-0.4f, 0.4f) : 0.0f;
        return {static_cast<float>(k % 20) * 1.5f - 15 + jitter, static_cast<float>(k / 20) * 1.5f - 15, 0};
    }

    void create() {
        Ref<SceneObject> parent = chance(grid_ ? 0.05 : 0.3) ? any_object() : Ref<SceneObject>();
        auto o = e().create_object(kNames[static_cast<size_t>(pick(4))], parent);
        o->set_local_position(somewhere());
        o->add<Ear>();
        if (chance(0.8)) {
            auto& box = o->add<BoxCollider>();
            box.size = grid_ ? Vec3{2, 2, 1} : Vec3{uniform(0.2f, 2), uniform(0.2f, 2), 1};
            box.is_trigger = chance(0.3);
            if (chance(0.1)) o->add<BoxCollider>().is_trigger = true;  // a second collider on the same object
        }
        objects_.push_back(o);
    }

    void change() {
        auto o = any_object();
        if (!o) return create();
        auto box = o->get<BoxCollider>();
        switch (pick(18)) {
            case 0: o->set_local_position(somewhere()); break;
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
            case 14:
                // The collider's own fields, changed in place.
                if (box) {
                    if (chance(0.5))
                        box->center = {uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), 0};
                    else
                        box->size = {uniform(0.2f, 2.5f), uniform(0.2f, 2.5f), 1};
                }
                break;
            case 15: {
                // The whole branch moves and turns with its root.
                SceneObject* root = o.get();
                while (root->parent_ptr()) root = root->parent_ptr();
                root->set_position(root->position() + Vec3{uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), 0});
                if (chance(0.3)) root->set_euler({0, 0, uniform(-30, 30)});
                break;
            }
            case 16:
                // Far out of the place the others fill, and back.
                o->set_local_position(o->local_position() + Vec3{chance(0.5) ? 40.0f : -40.0f, uniform(-20, 20), 0});
                break;
            case 17: o->remove<BoxCollider>(); break;
        }
        // Reading a transform fills the caches the next change must clear.
        if (auto r = any_object(); r && chance(0.5)) {
            (void)r->position();
            (void)r->lossy_scale();
            (void)r->world_rotation();
        }
    }

    void check_transforms(int f) {
        walk(e(), [&](SceneObject& o, bool active) {
            EXPECT_EQ(o.active_in_hierarchy(), active) << o.name() << " in frame " << f;
            EXPECT_TRUE(same_bits(o.position(), plain_position(o))) << o.name() << " in frame " << f;
            EXPECT_TRUE(same_bits(o.world_rotation(), plain_rotation(o))) << o.name() << " in frame " << f;
            EXPECT_TRUE(same_bits(o.lossy_scale(), plain_scale(o))) << o.name() << " in frame " << f;
        });
    }

    void check_finds(const char* when) {
        for (const std::string& name : kNames) {
            EXPECT_EQ(e().find(name).get(), walk_find(e(), name, false)) << name << " " << when;
            EXPECT_EQ(e().find_any(name).get(), walk_find(e(), name, true)) << name << " " << when;
        }
    }

    // The contacts the last step reported: the overlaps of every pair that began since the last check, each
    // heard by both sides, the lower-numbered collider's object first.
    void check_contacts(const std::string& when) {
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
        EXPECT_EQ(heard(), expected) << "contacts " << when;
        heard().clear();
    }

    // One frame: changes, an optional press, the step, and the checks.
    void frame(int f) {
        std::erase_if(objects_, [](const Ref<SceneObject>& o) { return !o; });
        while (objects_.size() < (grid_ ? 420u : 30u)) create();  // scene switches and destruction thin the scene out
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
        check_contacts("in frame " + std::to_string(f) + (switching ? " (scene switch)" : ""));

        check_finds("after the frame");
        check_transforms(f);
        EXPECT_EQ(e().main_camera().get(), walk_first<engine::Camera>(e(), "MainCamera"));
        EXPECT_EQ(e().current_event_system().get(), walk_first<engine::EventSystem>(e(), ""));
        if (press) {
            EXPECT_EQ(e().pressed_object().get(), expected_press) << "press in frame " << f;
            e().pointer_release();
        }
    }

    void play(uint32_t seed, int frames, int objects) {
        rng_.seed(seed);
        heard().clear();
        last_.clear();
        objects_.clear();
        load("stage");
        for (int i = 0; i < objects; ++i) create();
        for (int f = 0; f < frames && !HasFailure(); ++f) frame(f);
        EXPECT_EQ(errors(), 0u);
    }
};

TEST_F(SceneReference, ContactsFindsAndPressesMatchTheWalkOfTheScene) {
    for (uint32_t seed = 1; seed <= 8 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play(seed, 160, 40);
        restart();
    }
}

TEST_F(SceneReference, ContactsAndPressesMatchAmongManyBoxesInASquare) {
    grid_ = true;
    for (uint32_t seed = 1; seed <= 3 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play(seed, 80, 500);
        restart();
    }
}

// Many boxes in a square at the edges of what floats hold: the grid's cells still bring every overlapping pair.
TEST_F(SceneReference, ContactsMatchAmongManyBoxesWhereFloatsRunOut) {
    struct Layout {
        const char* name;
        float origin, spacing;  // the square's corner and the distance of neighbours; boxes are 1.4 spacings wide
    };
    const Layout layouts[] = {
        {"all in one place", 0, 0},
        {"tiny and close together", 0, 1e-30f},
        {"far from the origin", 1e30f, 1.5e25f},
        {"near the largest float", 3e38f, 1e36f},
        {"near the lowest float", -3.4e38f, 1e36f},
        {"coarse at a million", 1e6f, 0.1f},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        heard().clear();
        last_.clear();
        load("stage");
        std::vector<Ref<SceneObject>> pieces;
        for (int k = 0; k < 400; ++k) {
            auto o = e().create_object("piece");
            o->set_position({l.origin + static_cast<float>(k % 20) * l.spacing,
                             l.origin + static_cast<float>(k / 20) * l.spacing, 0});
            o->add<Ear>();
            auto& box = o->add<BoxCollider>();
            box.size = {l.spacing == 0 ? 2.0f : 1.4f * l.spacing, l.spacing == 0 ? 2.0f : 1.4f * l.spacing, 1};
            box.is_trigger = k % 3 == 0;
            pieces.push_back(o);
        }
        for (int f = 0; f < 12 && !HasFailure(); ++f) {
            // A fifth of the pieces step along x, there and back, by most of a spacing.
            for (size_t k = 0; k < pieces.size(); k += 5) {
                const float step = (f / 3) % 2 == 0 ? 0.7f * l.spacing : -0.7f * l.spacing;
                pieces[k]->set_position(pieces[k]->position() + Vec3{step, 0, 0});
            }
            e().step();
            check_contacts("in frame " + std::to_string(f));
        }
        EXPECT_EQ(errors(), 0u);
        restart();
    }
}

}  // namespace
}  // namespace enginetest
