// Finger play on "damscene": the road stage (seeded finger actions at the scene's opening and at one
// point inside the stage) and the dam steps (the road stage finished, then seeded actions at the start
// of the dam steps and at one more point inside them). The finishers read the scene and play on to
// the request for "Scene7".
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "finger_play.hpp"
#include "game/core/GameManager.hpp"

namespace {

using finger_play::Finger;

// ---- reading the scene ----

engine::Vec3 local(Finger& f, const std::string& name) {
    auto o = f.obj(name);
    return o ? o->local_position() : engine::Vec3{};
}
bool under(Finger& f, const std::string& child, const std::string& parent) {
    auto c = f.obj(child);
    auto p = f.obj(parent);
    return c && p && c->parent() == p;
}
bool collider_on(Finger& f, const std::string& name) {
    auto o = f.obj(name);
    auto b = o ? o->get<engine::BoxCollider>() : engine::Ref<engine::BoxCollider>();
    return b && b->enabled();
}
bool drags(Finger& f, const std::string& name) {
    auto o = f.obj(name);
    return o && f.has_drag(*o);
}
bool clickable(Finger& f, const std::string& button) {
    auto o = f.obj(button);
    auto b = o ? o->get<engine::Button>() : engine::Ref<engine::Button>();
    return b && b->clickable();
}
GameManager& gm() { return GameManager::Instance(); }

// The slabs of the four rounds in load order; the last two of a round are its pair.
const std::array<std::array<const char*, 9>, 4> kRounds = {{
    {"road (1)", "road", "road2", "road3", "road4", "road5", "road6", "road7", "road8"},
    {"road21", "road22", "road23", "road24", "road25", "road26", "road27", "road28", "road29"},
    {"road31", "road32", "road33", "road34", "road35", "road36", "road37", "road38", "road39"},
    {"road41", "road42", "road43", "road44", "road45", "road46", "road47", "road48", "road49"},
}};
// "bg" after the end of rounds 1 to 4.
const std::array<float, 4> kRoundEndY = {1.85f, 4.74f, 10.4f, 18.37f};
const std::array<float, 8> kStops = {-3.57f, -4.98f, -6.01f, -7.24f, -8.09f, -9.07f, -10.16f, -11.16f};

bool in_bucket(Finger& f, const char* slab) { return under(f, slab, "front"); }
bool round_complete(Finger& f, int r) {
    for (const char* s : kRounds[r])
        if (!in_bucket(f, s)) return false;
    return true;
}
// The newest round with a slab in the bucket, or -1.
int newest_round(Finger& f) {
    for (int r = 3; r >= 0; --r)
        for (const char* s : kRounds[r])
            if (in_bucket(f, s)) return r;
    return -1;
}
// How many rounds the background says have ended: 0 to 4.
int rounds_ended(Finger& f) {
    float y = local(f, "bg").y;
    for (int r = 3; r >= 0; --r)
        if (y == kRoundEndY[r]) return r + 1;
    return 0;
}
const char* next_slab(Finger& f) {
    for (auto& round : kRounds)
        for (size_t k = 0; k + 1 < round.size(); ++k)
            if (!in_bucket(f, round[k])) return round[k];
    return nullptr;
}
bool at_home(float x) { return x > -14.13f && x < -14.11f; }
bool at_stop(float x) {
    for (float s : kStops)
        if (x == s) return true;
    return false;
}

std::string where(Finger& f) {
    auto v = [&](const char* n) { return std::to_string(local(f, n).x) + "," + std::to_string(local(f, n).y); };
    return "loader1 " + v("loader1") + ", front " + v("front") + ", loader2 " + v("loader2") + ", bg " + v("bg") +
           ", next slab " + (next_slab(f) ? next_slab(f) : "none") + ", count " + std::to_string(gm().count) +
           ", buttons right " + std::to_string(clickable(f, "btnright")) + " left " +
           std::to_string(clickable(f, "btnleft")) + " down " + std::to_string(clickable(f, "btndown"));
}

// Until the road stage's machines and the view stand still. The dam steps wait only for "loader3":
// their drops go in as soon as a finger reaches the tray, while the view still pans.
void settle_road(Finger& f) {
    for (const char* name : {"loader1", "front", "loader2", "bg"}) f.settle(name, 20);
}

// A press that a button's short lock, or its panel still sliding in, may delay.
bool press_when_ready(Finger& f, const std::string& button, double seconds = 6) {
    return f.until([&] { return f.press(button); }, seconds);
}

// ---- the road stage ----

// FNV-1a of the play so far: where a play's second random part falls, the same at every replay.
uint32_t play_hash(const Finger& f) {
    uint32_t h = 2166136261u;
    for (unsigned char c : f.script()) h = (h ^ c) * 16777619u;
    return h;
}


// Drags every piece of `pieces` that can still be dragged onto the iron frame.
void place_on_frame(Finger& f, const std::string& prefix, int first, int last) {
    for (int k = first; k <= last; ++k) {
        std::string name = k < 0 ? prefix : prefix + std::to_string(k);
        if (drags(f, name) && collider_on(f, name) && !under(f, name, "rodcollider")) f.drag(name, "rodcollider");
    }
}

// One step of the road stage from what the scene shows; false once the stage has handed over.
bool road_step(Finger& f) {
    settle_road(f);
    if (collider_on(f, "woodcollider")) return false;  // the top button's hand-over
    if (!under(f, "Bambo1", "collider1")) {
        if (!f.drag("Bambo1", "collider1")) f.fault("the bamboo piece can be neither placed nor dragged");
        return true;
    }
    // loader2's opening return frees the first slab.
    if (!in_bucket(f, "road (1)") && !collider_on(f, "road (1)")) {
        if (!f.press("btnleft")) f.fault("the opening return is due but the left button cannot be pressed");
        return true;
    }
    float x = local(f, "loader1").x;
    if (at_stop(x)) {
        float bucket = local(f, "front").x;
        if (!(bucket > 3.85f && bucket < 3.87f)) {
            if (!f.press("btndown")) f.fault("at a stop without a down button: " + where(f));
            f.wait(1.1);
            return true;
        }
        const char* slab = next_slab(f);
        if (slab && collider_on(f, "front") && drags(f, slab)) f.drag(slab, "front");
        if (!f.press("btnleft")) f.fault("at a stop without a left button: " + where(f));
        return true;
    }
    if (!at_home(x)) {
        f.fault("loader1 stands neither at home nor at a stop: " + where(f));
        return true;
    }
    int ended = rounds_ended(f);
    int newest = newest_round(f);
    if (ended == 4) {
        // "Panel3" slides in with the top button.
        f.settle("Panel3", 5);
        if (!f.press("btntop")) f.fault("the road stage is over but the top button cannot be pressed");
        f.wait(3.5);
        return true;
    }
    if (newest >= 0 && round_complete(f, newest) && ended == newest) {
        if (!press_when_ready(f, "btndown")) f.fault("a round is complete at home but not its end: " + where(f));
        f.wait(1.6);
        return true;
    }
    if (ended == 2 && gm().count != 14) {
        if (under(f, "iron-bar", "ironbarobject")) {
            if (!press_when_ready(f, "btnright")) f.fault("the iron frame cannot be opened: " + where(f));
        }
        place_on_frame(f, "iron-bar", -1, -1);
        place_on_frame(f, "iron-bar", 1, 32);
        f.wait(2.6);  // the tipers come in
        place_on_frame(f, "iron-tiper", 1, 14);
        if (gm().count != 14) f.fault("the iron frame stops at " + std::to_string(gm().count) + " tipers");
        return true;
    }
    if (gm().count == 14 && local(f, "loader2").x != -14.12f) {
        if (!f.press("btnleft")) f.fault("the hand-over is due but the left button cannot be pressed");
        f.wait(1.2);
        return true;
    }
    if (!press_when_ready(f, "btnright")) f.fault("at home with no right button: " + where(f));
    return true;
}

void finish_road(Finger& f, int random_at = -1) {
    for (int k = 0; k < 400 && f.in_level() && f.faults().empty(); ++k) {
        if (k == random_at) f.play_random();
        if (!road_step(f)) return;
    }
    if (f.faults().empty() && f.in_level()) f.fault("the road stage never hands over: " + where(f));
}

// ---- the dam steps ----

const char* const kSheets[] = {
    "left-side-wall-shee7",  "left-side-wall-shee6",   "left-side-wall-shee1",   "left-side-wall-shee2",
    "left-side-wall-shee3",  "left-side-wall-shee4",   "left-side-wall-shee5",   "Front-wall-sheet6",
    "Front-wall-sheet5",     "Front-wall-sheet1",      "Front-wall-sheet2",      "Front-wall-sheet3",
    "Front-wall-sheet4",     "Right-side-wall-sheet7", "Right-side-wall-sheet6", "Right-side-wall-sheet1",
    "Right-side-wall-sheet2", "Right-side-wall-sheet3", "Right-side-wall-sheet4", "Right-side-wall-sheet5",
};
const char* const kDamPieces[] = {"door1", "door2", "door3", "door4", "box1", "box2"};

struct Source {
    const char* name;
    int GameManager::*counter;
};
const Source kSources[] = {{"Concrete", &GameManager::countone},
                           {"Rat", &GameManager::counttwo},
                           {"open-bag", &GameManager::countthree}};

bool mix_in_tray(Finger& f) { return f.shown("Concrete2") || f.shown("sement"); }
// The pour has started once its first particles have played.
bool poured(Finger& f) {
    auto o = f.obj("pour part1");
    auto p = o ? o->get<engine::ParticleSystem>() : engine::Ref<engine::ParticleSystem>();
    return p && p->play_count() > 0;
}

std::string dam_where(Finger& f) {
    return "woodcount " + std::to_string(gm().woodcount) + ", countvar " + std::to_string(gm().countvar) +
           ", count2 " + std::to_string(gm().count2) + ", loader3 x " + std::to_string(local(f, "loader3").x) +
           ", loader4 x " + std::to_string(local(f, "loader4").x) + ", bg y " + std::to_string(local(f, "bg").y) +
           ", buttons right " + std::to_string(clickable(f, "rightbtn")) + " top " +
           std::to_string(clickable(f, "topbtn")) + " down " + std::to_string(clickable(f, "downbtn")) + " left " +
           std::to_string(clickable(f, "leftbtn"));
}

// One step of the dam steps; false once the scene has asked for the next one.
bool dam_step(Finger& f, std::set<std::string>& missed) {
    f.settle("loader3", 20);
    if (!f.in_level()) return false;
    auto& g = gm();
    if (g.count2 == 6) {
        if (!f.press("leftbtn")) f.fault("the dam is complete but the left button cannot be pressed");
        f.wait(1.5);
        return f.in_level();
    }
    if (g.woodcount < 20) {
        if (local(f, "loader3").x == -14.12f && !f.obj("woodobj")) {
            if (!press_when_ready(f, "rightbtn")) f.fault("the wood step cannot start: " + dam_where(f));
            f.wait(1);
            return true;
        }
        int before = g.woodcount;
        for (const char* sheet : kSheets)
            if (drags(f, sheet)) f.drag(sheet, "woodcollider");
        if (g.woodcount == before) f.fault("no wall sheet can be placed: " + dam_where(f));
        return true;
    }
    if (g.woodcount == 20) {
        if (local(f, "loader3").x != -14.12f) {
            if (!f.press("leftbtn")) f.fault("the wood return cannot be pressed");
            return true;
        }
        if (!press_when_ready(f, "topbtn")) f.fault("the wood step cannot end: " + dam_where(f));
        return true;
    }
    if (!poured(f)) {
        if (mix_in_tray(f) && !f.until([&] { return !mix_in_tray(f); }, 6)) {
            f.fault("a drop's mix is never scooped: " + dam_where(f));
            return true;
        }
        // A source that still goes in, dragged as soon as a finger reaches it and the tray, while
        // the view still pans. One that a drag does not bring in is left: it may lie under another
        // source, where every press takes that one (a source let go while the view panned goes back
        // to where it was pressed on the screen, not in the tray's picture).
        auto open = [&](const Source& s) { return g.*s.counter < 4 && collider_on(f, s.name) && !missed.count(s.name); };
        for (const Source& s : kSources) {
            if (!open(s)) continue;
            int before = g.countvar;
            if (!f.until([&] { return f.drag(s.name, "palcha"); }, 10)) {
                f.fault(std::string("an open source never comes within reach: ") + s.name);
                return true;
            }
            if (g.countvar == before) missed.insert(s.name);
            f.until([&] { return !mix_in_tray(f); }, 6);
            return true;
        }
        if (g.countvar <= 2) {
            f.fault("the tray takes no more drops before the pour: " + dam_where(f));
            return true;
        }
        f.wait(2.5);  // the step closes the tray
        if (!press_when_ready(f, "rightbtn")) f.fault("the pour cannot start: " + dam_where(f));
        f.until([&] { return clickable(f, "downbtn"); }, 14);
        f.settle("loader4", 5);
        return true;
    }
    if (!collider_on(f, "damcollider")) {
        if (!press_when_ready(f, "downbtn", 14)) f.fault("the dam cannot be set up: " + dam_where(f));
        f.wait(3.2);
        return true;
    }
    int before = g.count2;
    for (const char* piece : kDamPieces)
        if (drags(f, piece) && collider_on(f, piece)) f.drag(piece, "damcollider");
    if (g.count2 == before) f.fault("no dam piece can be placed: " + dam_where(f));
    return true;
}

void finish_dam_steps(Finger& f, int random_at = -1) {
    std::set<std::string> missed;  // sources that a drag did not bring into the tray
    for (int k = 0; k < 200 && f.faults().empty(); ++k) {
        if (k == random_at) f.play_random();
        if (!f.in_level() || !dam_step(f, missed)) return;
    }
    if (f.faults().empty() && f.in_level()) f.fault("the dam steps never end: " + dam_where(f));
}

// Seeded actions at the opening (the harness's) and before one of the road stage's first 110 steps
// (it takes about 115), then the whole scene played out.
void finish_damscene(Finger& f) {
    finish_road(f, static_cast<int>(play_hash(f) % 110));
    if (f.faults().empty() && f.in_level()) finish_dam_steps(f);
}

// The road stage played out, then the dam steps with seeded actions at their start and before one
// of their first 20 steps (they take about 20).
void dam_steps_with_random(Finger& f) {
    finish_road(f);
    if (!f.faults().empty() || !f.in_level()) return;
    f.play_random();
    finish_dam_steps(f, static_cast<int>(play_hash(f) % 20));
}

const finger_play::Level kRoad[] = {
    {.scene = "damscene",
     .arrival = {{"i", "6"}},
     .finish = finish_damscene,
     .finished = finger_play::next_scene(5),
     .plays = 300,
     .budget_seconds = 900},
};
const finger_play::Level kDamSteps[] = {
    {.scene = "damscene",
     .arrival = {{"i", "6"}},
     .finish = dam_steps_with_random,
     .finished = finger_play::next_scene(5),
     .plays = 300,
     .budget_seconds = 900},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(DamRoad, FingerPlay, ::testing::ValuesIn(kRoad), finger_play::level_name);
INSTANTIATE_TEST_SUITE_P(DamSteps, FingerPlay, ::testing::ValuesIn(kDamSteps), finger_play::level_name);
