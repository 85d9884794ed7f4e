#include "game/levels/pit/hint_hand.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/engine.hpp"
#include "game/input/Drag.hpp"
#include "game/levels/pit/Scene4.hpp"
#include "game/levels/pit/sceneFour.hpp"
#include "game/levels/pit/triggerscript.hpp"

using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using Target = PitHint::Target;

namespace {

// The hand's lower edge overlaps the control's upper edge by this much (world units).
constexpr float kOverlap = 0.25f;

// The pieces in the order the hand shows them: as they lie from right to left in "pit", from left to
// right in "pit2".
const std::vector<const char*> kBambooRightToLeft = {"bambo8", "bambo7", "bambo6", "bambo5",
                                                     "bambo4", "bambo3", "bambo2", "bambo1"};
const std::vector<const char*> kBambooLeftToRight(kBambooRightToLeft.rbegin(), kBambooRightToLeft.rend());

struct Scene {
    Engine& e;
    Ref<SceneObject> obj(const char* name) const { return e.find_any(name); }
    engine::Vec3 local(const char* name) const { return obj(name)->local_position(); }
    bool under(const char* child, const char* parent) const { return obj(child)->parent() == obj(parent); }
    bool shown(const char* name) const { return obj(name)->get<engine::SpriteRenderer>()->enabled(); }
    bool takeable(const char* piece) const { return bool(obj(piece)->get<Drag>()); }
    bool clickable(const char* button) const { return obj(button)->get<engine::Button>()->clickable(); }
    // A released piece goes back where its drag began in the world, so one let go while the level
    // scrolled can lie off screen or under a placed bar, whose collider takes the press there.
    bool reachable(const char* piece) const {
        engine::Vec3 p = obj(piece)->position();
        if (!e.on_screen(e.world_to_screen(p))) return false;
        for (auto& placed : obj("collideobject2")->children()) {
            auto box = placed->get<engine::BoxCollider>();
            if (!box || !box->enabled()) continue;
            engine::Vec3 c = placed->position();
            if (std::abs(p.x - c.x) <= box->size.x / 2 && std::abs(p.y - c.y) <= box->size.y / 2) return false;
        }
        return true;
    }
    std::optional<Target> button(const char* name) const {
        if (!clickable(name)) return std::nullopt;
        return Target{name, true};
    }
    std::optional<Target> piece(const char* name) const {
        if (!takeable(name)) return std::nullopt;
        return Target{name, false};
    }
    // The first bamboo piece not yet in the frame that a finger can take; none while the
    // last ones snap in.
    std::optional<Target> bamboo(const std::vector<const char*>& order, bool& frame_done) const {
        frame_done = true;
        for (const char* p : order) {
            if (under(p, "colliderobject")) continue;
            frame_done = false;
            if (takeable(p)) return Target{p, false};
        }
        return std::nullopt;
    }
};

// The bucket in the rest pose that both controllers send; between the poses it is on its way.
bool bucket_raised(const Scene& s) { return s.local("front").x == 3.79f; }

}  // namespace

std::optional<Target> PitHint::next_for_full_pit(Engine& e) {
    Scene s{e};
    bool frame_done = false;
    if (auto b = s.bamboo(kBambooRightToLeft, frame_done); b || !frame_done) return b;
    if (s.under("mad-12", "center") && !s.shown("mad-12")) return std::nullopt;  // the end state

    const Scene4& level = *s.obj("colliderobject")->get<Scene4>();
    const float x = s.local("center").x;
    constexpr float stops[] = {-2.09f, 2.32f, 2.35f, 2.5f};
    const bool at_stop = std::find(std::begin(stops), std::end(stops), x) != std::end(stops);
    const bool bucket_down = s.local("front").x == 4.24f;
    const bool bar_placed = s.under("iron-bar", "collideobject2");
    // The next bar to place, in the zone's order ("iron-bar", the one the second vehicle waits for, first).
    const char* next_bar = nullptr;
    for (std::string_view name : triggerscript::bar_names())
        if (!next_bar && !s.under(name.data(), "collideobject2") && s.takeable(name.data()) && s.reachable(name.data()))
            next_bar = name.data();
    bool carrying = false;
    for (const char* l : {"road", "floor-1", "mad-2", "mad-12"}) carrying |= s.under(l, "center") && s.shown(l);
    // From the down step of "floor-1" until the second vehicle has been sent back.
    const bool bar_step = !level.second_vehicle_sent_back() && s.under("floor-1", "center") &&
                          !s.shown("floor-1") && s.local("centertwo").y == -8.17f;

    if (carrying) return x == -7.16f ? s.button("btndown") : std::nullopt;
    // The bar step: the second vehicle out first (forward), then the bars, then the scoop calls it back.
    const bool vehicle_out = !(x == -7.16f && s.local("center").y == -5.34f);
    if (bar_step && (vehicle_out || bar_placed) && next_bar) return s.piece(next_bar);
    if (bar_step && bar_placed) return s.button("btnleft");
    if (at_stop) return bucket_down ? s.button("btnleft") : bucket_raised(s) ? s.button("btndown") : std::nullopt;
    if (x == -7.16f) return s.button("btnright");
    return std::nullopt;
}

std::optional<Target> PitHint::next_for_variant(Engine& e) {
    Scene s{e};
    bool frame_done = false;
    if (auto b = s.bamboo(kBambooLeftToRight, frame_done); b || !frame_done) return b;
    if (s.under("mad-12 (1)", "center")) return std::nullopt;  // the end

    const sceneFour& level = *s.obj("colliderobject")->get<sceneFour>();
    const engine::Vec3 c = s.local("center");
    const bool at_front = c.x == -1.82f || c.x == -1.61f;
    const bool bucket_down = s.local("front").x == 3.566205f;
    // The deepest layer under the machine and the depth its down step leads to.
    struct Down {
        const char* layer;
        float depth;
    };
    constexpr Down downs[] = {{"mad-1", -10.72f}, {"floor-1", -6.3f}, {"road", -4.21f}};
    const Down* deepest = nullptr;
    for (const Down& d : downs)
        if (!deepest && s.under(d.layer, "center")) deepest = &d;

    // Scooped and not yet taken down: down where it acts, else forward and the scoop again.
    if (deepest && c.y != deepest->depth && c.x == -14.12f)
        return s.button(level.bucket_lowered() ? "btndown" : "btnright");
    if (at_front) return bucket_down ? s.button("btnleft") : bucket_raised(s) ? s.button("btndown") : std::nullopt;
    if (c.x == -13.9f || c.x == -14.12f) return s.button("btnright");
    return std::nullopt;
}

void PitHint::update() {
    auto hand = get<engine::SpriteRenderer>();
    if (given_up) return;
    try {
        std::optional<Target> t;
        auto level = engine().find_any("colliderobject");
        if (level && level->get<Scene4>())
            t = next_for_full_pit(engine());
        else if (level && level->get<sceneFour>())
            t = next_for_variant(engine());
        hand->set_enabled(t.has_value());
        if (t) stand_at(*t);
    } catch (const engine::Missing& m) {
        // A scene without an object the hand reads: one error line, and the hand stays hidden.
        hand->set_enabled(false);
        given_up = true;
        engine().log().error(std::string("hint hand: ") + m.what());
    }
}

// Just above the control, its lower edge over the control's upper edge.
void PitHint::stand_at(const Target& t) {
    auto hand = get<engine::SpriteRenderer>();
    const float half_hand = hand->size.y * 0.5f;
    auto control = engine().find_any(t.name);
    if (t.button) {
        engine::Vec3 px = control->position();
        float half_button = control->get<engine::Image>()->size.y * 0.5f;
        engine::Vec3 top = engine().screen_to_world({px.x, px.y + half_button}, 0);
        object().set_position({top.x, top.y + half_hand - kOverlap, 0});
    } else {
        engine::Vec3 p = control->position();
        float half_piece = control->get<engine::SpriteRenderer>()->size.y * 0.5f;
        object().set_position({p.x, p.y + half_piece + half_hand - kOverlap, 0});
    }
}

void PitHint::describe(engine::ScriptClass<PitHint>&) {}
