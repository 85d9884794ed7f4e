// Finishers of the pit level's two scenes. A play digs a few steps from the state it reads (where the
// machine, its bucket and the ground layers stand), lets a second random part act there, and then
// follows the hint hand to the end: it takes whatever control the hand stands over, as a child would.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "finger_play.hpp"

namespace {

using finger_play::Finger;

constexpr std::array<const char*, 8> kBamboo = {"bambo8", "bambo7", "bambo6", "bambo5",
                                                "bambo4", "bambo3", "bambo2", "bambo1"};

// Any object of the scene, shown or not.
engine::Ref<engine::SceneObject> any(Finger& f, const char* name) { return f.engine().find_any(name); }
engine::Vec3 local(Finger& f, const char* name) { return any(f, name)->local_position(); }
bool under(Finger& f, const char* child, const char* parent) { return any(f, child)->parent() == any(f, parent); }
bool sprite_on(Finger& f, const char* name) { return any(f, name)->get<engine::SpriteRenderer>()->enabled(); }

// Waits until nothing that the level moves is still moving.
void settle(Finger& f, std::initializer_list<const char*> movers) {
    for (int pass = 0; pass < 2; ++pass)
        for (const char* m : movers) f.settle(m);
}

// The bamboo frame: every piece not yet under the zone is dragged onto it, until all eight hang there
// and the machine has driven in.
bool build_frame(Finger& f) {
    for (int round = 0; round < 4; ++round) {
        bool all = true;
        for (const char* piece : kBamboo) {
            if (under(f, piece, "colliderobject")) continue;
            all = false;
            f.drag(piece, "colliderobject");
        }
        f.wait(1.0);
        if (all) return true;
    }
    return std::all_of(kBamboo.begin(), kBamboo.end(), [&](const char* p) { return under(f, p, "colliderobject"); });
}

// The camera's view holds the machine with a margin.
std::string machine_in_view(Finger& f) {
    auto camera = f.obj("Main Camera");
    float half_h = camera->get<engine::Camera>()->orthographic_size;
    float half_w = half_h * camera->get<engine::Camera>()->aspect;
    engine::Vec3 c = f.obj("center")->position(), eye = camera->position();
    if (std::fabs(c.y - eye.y) + 1.2f > half_h - 1 || std::fabs(c.x - eye.x) + 1.5f > half_w)
        return "the machine ends out of view";
    return "";
}

// ---- following the hand ----

struct Rect {
    float x0, y0, x1, y1;
    float overlap(const Rect& o) const {
        float w = std::min(x1, o.x1) - std::max(x0, o.x0), h = std::min(y1, o.y1) - std::max(y0, o.y0);
        return (w > 0 && h > 0) ? w * h : 0;
    }
};

Rect screen_rect(Finger& f, engine::SceneObject& o) {
    if (auto image = o.get<engine::Image>()) {
        engine::Vec3 c = o.position();
        return {c.x - image->size.x / 2, c.y - image->size.y / 2, c.x + image->size.x / 2, c.y + image->size.y / 2};
    }
    auto camera = f.engine().find_any("Main Camera")->get<engine::Camera>();
    float px = f.engine().screen_size().y / (2 * camera->orthographic_size);
    engine::Vec2 c = f.screen_point(o);
    engine::Vec2 size = o.get<engine::SpriteRenderer>()->size;
    return {c.x - size.x * px / 2, c.y - size.y * px / 2, c.x + size.x * px / 2, c.y + size.y * px / 2};
}

// Presses or drags whatever the hand stands over until `ended`; a hand missing or over nothing while the
// level is not finished is a fault. `zone_of` names the zone a piece belongs on.
void follow_hand(Finger& f, std::initializer_list<const char*> movers, bool (*ended)(Finger&),
                 const char* (*zone_of)(const std::string& piece)) {
    for (int step = 0; step < 80; ++step) {
        settle(f, movers);
        if (ended(f)) return;
        if (!f.shown("hand")) return f.fault("no hint hand while the level is not finished");
        Rect hand = screen_rect(f, *f.obj("hand"));
        std::string best;
        float best_area = 0;
        f.engine().walk_all([&](engine::SceneObject& o) {
            if (!o.active_in_hierarchy() || o.name() == "hand") return;
            auto b = o.get<engine::Button>();
            bool control = (b && b->clickable()) || (f.has_drag(o) && zone_of(o.name()));
            if (!control || !(o.get<engine::Image>() || o.get<engine::SpriteRenderer>())) return;
            float a = hand.overlap(screen_rect(f, o));
            if (a > best_area) best_area = a, best = o.name();
        });
        if (best.empty()) return f.fault("the hint hand stands over nothing to use");
        bool done = zone_of(best) ? f.drag(best, zone_of(best)) : f.press(best);
        if (!done) return f.fault("the hint hand shows " + best + ", which a finger cannot use");
    }
    settle(f, movers);
}

const char* pit_zone(const std::string& piece) {
    if (piece.rfind("bambo", 0) == 0) return "colliderobject";
    if (piece.rfind("iron-bar", 0) == 0) return "collideobject2";
    return nullptr;
}

// ---- "pit" ----

const char* const kPitLayers[] = {"road", "floor-1", "mad-2", "mad-12"};
constexpr float kDigStops[] = {-2.09f, 2.32f, 2.35f, 2.5f};

bool pit_ended(Finger& f) { return under(f, "mad-12", "center") && !sprite_on(f, "mad-12"); }

// Up to `presses` presses on from the state found; false once it has faulted.
bool play_pit(Finger& f, int presses) {
    auto moving = {"sky", "center", "centertwo", "front", "Main Camera"};
    if (!build_frame(f)) return f.fault("the bamboo frame cannot be completed"), false;
    settle(f, moving);
    for (int step = 0; step < presses && !pit_ended(f); ++step) {
        const float x = local(f, "center").x;
        const bool at_stop = std::find(std::begin(kDigStops), std::end(kDigStops), x) != std::end(kDigStops);
        const bool bucket_down = local(f, "front").x == 4.24f;
        bool carrying = false;
        for (const char* l : kPitLayers) carrying |= under(f, l, "center") && sprite_on(f, l);
        const bool waiting_for_bar = under(f, "floor-1", "center") && !sprite_on(f, "floor-1") &&
                                     !under(f, "mad-2", "center") && local(f, "centertwo").y == -8.17f;
        bool pressed = false;
        if (carrying) {
            pressed = f.press("btndown");
        } else if (at_stop && !bucket_down) {
            pressed = f.press("btndown");
        } else if (at_stop && bucket_down) {
            if (waiting_for_bar && !under(f, "iron-bar", "collideobject2")) f.drag("iron-bar", "collideobject2");
            pressed = f.press("btnleft");
        } else if (waiting_for_bar && local(f, "centertwo").x != -7.16f) {
            // The second vehicle is out on its level: the iron bar, then the scoop calls it back.
            if (!under(f, "iron-bar", "collideobject2")) f.drag("iron-bar", "collideobject2");
            pressed = f.press("btnleft");
        } else if (waiting_for_bar && !under(f, "iron-bar", "collideobject2")) {
            // The second vehicle waits below: it drives out once the machine goes forward.
            pressed = f.press("btnright");
            if (!pressed) f.drag("iron-bar", "collideobject2");
            pressed = true;
        } else if (waiting_for_bar && any(f, "btnleft")->active_self()) {
            pressed = f.press("btnleft");  // calls the second vehicle back, where it has not been sent
            settle(f, moving);
            pressed = f.press("btnright") || pressed;
        } else {
            pressed = f.press("btnright");
        }
        if (!pressed)
            return f.fault("no button to press on: center at x " + std::to_string(x) + ", y " +
                           std::to_string(local(f, "center").y)),
                   false;
        settle(f, moving);
    }
    f.wait(3.0);
    settle(f, moving);
    return true;
}

std::string pit_finished(Finger& f) {
    if (!pit_ended(f)) return "the pit did not reach its end state";
    if (local(f, "sky").y != 18.66f) return "the background did not make its last move";
    for (const char* b : {"btndown", "btnleft", "btnright"})
        if (any(f, b)->active_self()) return std::string(b) + " is still shown at the end";
    if (local(f, "center").y != -14.1f) return "the machine ends on the wrong level";
    return machine_in_view(f);
}

// ---- "pit2" ----

bool button_on(Finger& f, const char* name) { return any(f, name)->get<engine::Button>()->clickable(); }

// The depth that the down step of each layer takes the machine to.
struct Depth {
    const char* layer;
    float after_down;
};
constexpr Depth kPit2Depths[] = {{"mad-1", -10.72f}, {"floor-1", -6.3f}, {"road", -4.21f}};

bool pit2_ended(Finger& f) { return under(f, "mad-12 (1)", "center"); }

bool play_pit2(Finger& f, int presses) {
    auto moving = {"Main Camera", "center", "front"};
    if (!build_frame(f)) return f.fault("the bamboo frame cannot be completed"), false;
    settle(f, moving);
    for (int step = 0; step < presses && !pit2_ended(f); ++step) {
        const engine::Vec3 c = local(f, "center");
        const Depth* deepest = nullptr;
        for (const Depth& d : kPit2Depths)
            if (!deepest && under(f, d.layer, "center")) deepest = &d;
        // A layer scooped and not yet taken down: down, or the scoop again where down does not act.
        const bool to_go_down = deepest && c.y != deepest->after_down;
        bool pressed = false;
        if (to_go_down && c.x == -14.12f && button_on(f, "btndown")) {
            pressed = f.press("btndown");
            settle(f, moving);
            if (local(f, "center").y != c.y) continue;
        }
        const bool at_front = c.x == -1.61f || c.x == -1.82f;
        const bool bucket_down = local(f, "front").x == 3.566205f;
        if (!at_front && button_on(f, "btnright"))
            pressed = f.press("btnright");
        else if (at_front && !bucket_down && button_on(f, "btndown"))
            pressed = f.press("btndown");
        else if (bucket_down || at_front)
            pressed = f.press("btnleft");
        else if (button_on(f, "btndown"))
            pressed = f.press("btndown");
        if (!pressed)
            return f.fault("no button to press on: center at x " + std::to_string(c.x) + ", y " +
                           std::to_string(c.y)),
                   false;
        settle(f, moving);
    }
    settle(f, moving);
    return true;
}

std::string pit2_finished(Finger& f) {
    if (!pit2_ended(f)) return "the variant did not scoop its fourth layer";
    if (local(f, "center").y != -10.72f) return "the machine ends on the wrong level";
    if (button_on(f, "btndown") || button_on(f, "btnright")) return "down or forward still on at the end";
    return machine_in_view(f);
}

// The random part at the start finds the machine not yet in; so the finisher first digs a few steps
// (how many, from the frame the random part ended on), lets a second random part act there, and then
// follows the hint hand to the end.
template <bool (*Play)(Finger&, int), bool (*Ended)(Finger&)>
void dig_some_then_follow_the_hand(Finger& f) {
    int steps = static_cast<int>(f.engine().frame() % 16);
    if (!Play(f, steps)) return;
    f.play_random();
    follow_hand(f, {"sky", "center", "centertwo", "front", "Main Camera"}, Ended, pit_zone);
    f.wait(3.0);
}

const finger_play::Level kLevels[] = {
    {.scene = "pit",
     .finish = dig_some_then_follow_the_hand<play_pit, pit_ended>,
     .finished = pit_finished,
     .launch = "pit"},
    {.scene = "pit2",
     .finish = dig_some_then_follow_the_hand<play_pit2, pit2_ended>,
     .finished = pit2_finished,
     .launch = "pit2"},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Pit, FingerPlay, ::testing::ValuesIn(kLevels), finger_play::level_name);
