/*
 * Runs seeded plays of a level through a simulated finger and reports the ones that end wrong. A
 * Finger holds one engine for one play: its constructor brings the level in, then play_random(),
 * the level's finisher and its check run in that order. Presses and drags go down through tap()
 * and raw_drag() to frames() and step(), where the time budget is enforced, and write their script
 * lines beside the pointer calls. The engine's log sink feeds the other side: recent lines, faults
 * and the record of the hand-over that next_scene() judges.
 */
#include "finger_play.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/game.hpp"
#include "support/test_env.hpp"

namespace finger_play {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxActions = 8;
constexpr size_t kRecentLines = 16;

// FNV-1a, so a level's seeds are the same on every build.
uint32_t name_hash(const std::string& s) {
    uint32_t h = 2166136261u;
    // The bytes are read as unsigned, so a character above 127 gives the same hash whether plain
    // char is signed or not. The product wraps modulo 2^32.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A pixel as the runner reads it back to the same float.
std::string pixel(float v) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart; the default six would let a
    // replayed press land slightly elsewhere.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string point(engine::Vec2 p) { return pixel(p.x) + " " + pixel(p.y); }

// The process-wide game state starts clean for every play, as in a fresh process.
engine::EngineConfig fresh_config() {
    // This runs while the constructor initialises engine_, so the singletons are clean before the
    // engine exists. Without it a play would inherit what the previous seed left behind.
    GameManager::Instance().reset();
    LoadingScene::SceneNumber = 0;
    LoadingScene::loadNumber = 0;
    engine::EngineConfig cfg;
    cfg.scene_dir = fs::path(BUILDSITE_SOURCE_DIR) / "scenes";
    return cfg;
}

// Null when no field has that name, which arrive() turns into a fault.
const game::StateField* state_field(const std::string& name) {
    for (auto& f : game::state_fields())
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

// The returned check captures the number by value, so it can sit in a static table. It tests in
// order: no hand-over at all, the wrong scene, the wrong number. With next_scene(6), leaving to
// "LoadingScene" with 5 written yields "the level wrote scene number 5, not 6".
std::function<std::string(Finger&)> next_scene(int number) {
    return [number](Finger& f) -> std::string {
        if (f.left_to().empty())
            return "the level did not hand over: the scene is \"" + f.engine().scene_name() + "\"";
        if (f.left_to() != "LoadingScene") return "the level handed over to \"" + f.left_to() + "\"";
        if (f.number_when_left() != number)
            return "the level wrote scene number " + std::to_string(f.number_when_left()) + ", not " +
                   std::to_string(number);
        return "";
    };
}

// The level is held by reference and must outlive the Finger. Mixing the scene name into the seed
// gives different levels different random streams for the same seed, while two tables that use the
// same scene share one.
Finger::Finger(const Level& level, uint32_t seed)
    : level_(level), rng_(seed ^ name_hash(level.scene)), engine_(fresh_config()) {
    engine_.log().set_keep(false);
    // The sink keeps a pointer to this object, which is sound because Finger cannot be copied. It
    // is set before game::setup() so that lines logged there are caught too.
    engine_.log().set_sink([this](std::string_view kind, std::string_view text) {
        // A line that repeats the one before (a level logging every frame) is kept once, with its count.
        std::string line = std::string(kind) + "\t" + std::string(text);
        // The comparison leaves out the frame number, so a text logged in frames 5, 6 and 7 stays
        // one entry, shown with frame 7 and "3 times in a row". A line holds at least its tab and
        // so never equals the initially empty last_line_; recent_ therefore has an entry whenever
        // back() is called below.
        repeats_ = line == last_line_ ? repeats_ + 1 : 1;
        std::string shown = std::to_string(engine_.frame()) + "\t" + line;
        if (repeats_ > 1) {
            recent_.back() = shown + "   (" + std::to_string(repeats_) + " times in a row)";
        } else {
            recent_.push_back(shown);
            if (recent_.size() > kRecentLines) recent_.erase(recent_.begin());
        }
        last_line_ = std::move(line);
        if (kind == "error") fault("error line: " + std::string(text));
        // Only the first scene line after the arrival counts. The number is copied at that moment,
        // since scenes that run later may write it again.
        if (kind == "scene" && arrived_ && left_to_.empty()) {
            left_to_ = std::string(text);
            number_when_left_ = LoadingScene::SceneNumber;
        }
    });
    game::setup(engine_);
    // The baseline is taken after setup, so engine_faults() counts from the arrival on.
    faults_at_start_ = engine_.faults();
    arrive();
}

// As a walkthrough arrives: the launch scene (the home page brings the ads object), two frames, the state
// the chain leaves, the level.
void Finger::arrive() {
    const bool direct = level_.launch == level_.scene;
    line("# run: --scene " + level_.launch);
    engine_.load_scene(level_.launch);
    // step() writes nothing to the script, unlike frames(); the lines for the arrival are written
    // by hand here.
    step();
    if (!direct) {
        line("frames 2");
        step();
        step();
    }
    for (auto& [name, value] : level_.arrival) {
        const game::StateField* f = state_field(name);
        if (!f || !f->set(value)) {
            fault("the arrival sets no field \"" + name + "\" to \"" + value + "\"");
            continue;
        }
        line("set " + name + " " + value);
    }
    if (!direct) {
        line("load " + level_.scene);
        // One script line stands for however many steps the loop below takes.
        line("until-scene " + level_.scene);
        engine_.load_scene(level_.scene);
        do step();
        while (engine_.scene_name() != level_.scene || engine_.scene_load_pending());
    }
    // Set last, so the sink does not take the level's own load for a hand-over.
    arrived_ = true;
}

void Finger::step() {
    // The frame is counted and checked before it is played, and the arrival's frames count as
    // well. With a delta_time() of 0.5 s and a budget of 240 s, frame 480 still runs and the 481st
    // throws.
    if (++frames_played_ * static_cast<double>(engine_.delta_time()) > level_.budget_seconds) throw OutOfTime{};
    engine_.step();
}

// left_to_ is never cleared, so coming back to the same scene later does not count as being in the
// level again.
bool Finger::in_level() const {
    return left_to_.empty() && engine_.scene_name() == level_.scene && !engine_.scene_load_pending();
}

engine::Vec2 Finger::screen_point(const engine::SceneObject& o) { return engine_.world_to_screen(o.position()); }

bool Finger::shown(const std::string& hand) {
    auto o = obj(hand);
    if (!o) return false;
    // A hand on a canvas is shown by its image, one in the world by its sprite.
    if (auto image = o->get<engine::Image>()) return image->enabled();
    auto r = o->get<engine::SpriteRenderer>();
    return r && r->enabled();
}

// Destroyed components may still be listed, so they are skipped; a piece that has lost its Drag
// must not count as draggable.
bool Finger::has_drag(const engine::SceneObject& o) const {
    for (auto& c : o.components())
        if (!c->destroyed() && c->type_name() == "Drag") return true;
    return false;
}

bool Finger::settle(const std::string& name, double seconds) {
    // The condition plays a frame itself, so an object at rest costs one frame and a moving one
    // two per try, the second from until(). The object is looked up again after the frame because
    // that frame may have removed it.
    return until(
        [&] {
            auto o = obj(name);
            if (!o) return true;
            engine::Vec3 before = o->position();
            frames(1);
            o = obj(name);
            return !o || o->position() == before;
        },
        seconds);
}

// Back-to-back waits merge: "frames 1" followed by frames(3) becomes "frames 4". Zero or a
// negative count plays and records nothing, which raw_drag() relies on when no time is left to
// hold.
void Finger::frames(long n) {
    if (n <= 0) return;
    const std::string tag = "frames ";
    if (!script_.empty() && script_.back().rfind(tag, 0) == 0)
        script_.back() = tag + std::to_string(std::stol(script_.back().substr(tag.size())) + n);
    else
        line(tag + std::to_string(n));
    for (long k = 0; k < n; ++k) step();
}

void Finger::wait(double seconds) { frames(std::lround(seconds / engine_.delta_time())); }

// The condition is tested before the clock, so one that already holds costs no frame, and one that
// comes true on the last frame still counts.
bool Finger::until(const std::function<bool()>& done, double seconds) {
    double end = engine_.time() + seconds;
    while (!done()) {
        if (engine_.time() >= end) return false;
        frames(1);
    }
    return true;
}

bool Finger::press(const std::string& button, int hold) {
    auto o = obj(button);
    if (!o) return false;
    auto b = o->get<engine::Button>();
    if (!b || !b->clickable()) return false;
    // A button's position is used as pixels directly, while pieces and targets go through
    // screen_point().
    engine::Vec3 c = o->position();
    engine::Vec2 px{c.x, c.y};
    if (!engine_.on_screen(px)) return false;
    auto top = engine_.ui_target(px);
    // The topmost hit must be the button's own object; a hit on anything else, even a child of it,
    // refuses the press.
    if (!top || top.get() != o.get()) return false;
    tap(button, px, hold);
    return true;
}

void Finger::tap(const std::string& what, engine::Vec2 px, int hold) {
    comment("press " + what);
    line("press " + point(px));
    engine_.pointer_press(px);
    // With a hold of 0, press and release fall between the same two frames. The frame after the
    // release lets the scene react before the caller reads it.
    if (hold > 0) frames(hold);
    line("release");
    engine_.pointer_release();
    frames(1);
}

// Expects release to be at least 2. For 12: one frame after the press, 10 moves of a frame each,
// 12 - 1 - 10 = 1 frame of holding, then the release. For 2: a single move and no hold. For 120
// the finger still arrives after 10 moves and holds for 109 frames.
void Finger::raw_drag(engine::Vec2 from, engine::Vec2 to, int release) {
    line("press " + point(from));
    engine_.pointer_press(from);
    frames(1);
    int move = std::max(1, std::min(release - 1, 10));
    for (int k = 1; k <= move; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(move);
        engine::Vec2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        line("move " + point(p));
        engine_.pointer_move(p);
        frames(1);
    }
    frames(release - 1 - move);
    line("release");
    engine_.pointer_release();
    frames(1);
}

bool Finger::drag_to(const std::string& piece, engine::Vec2 to, int release) {
    auto o = obj(piece);
    if (!o || !has_drag(*o)) return false;
    engine::Vec2 from = screen_point(*o);
    if (!engine_.on_screen(from) || !engine_.on_screen(to)) return false;
    comment("drag " + piece + " to " + point(to) + ", released after " + std::to_string(release) + " frames");
    raw_drag(from, to, std::max(2, release));
    return true;
}

bool Finger::drag(const std::string& piece, const std::string& target, int release) {
    auto t = obj(target);
    if (!t) return false;
    // The target's point is fixed here; the finger does not follow a target that moves during the
    // drag.
    engine::Vec2 to = screen_point(*t);
    auto o = obj(piece);
    if (!o || !has_drag(*o) || !engine_.on_screen(screen_point(*o)) || !engine_.on_screen(to)) return false;
    comment("drag " + piece + " onto " + target + ", released after " + std::to_string(release) + " frames");
    raw_drag(screen_point(*o), to, std::max(2, release));
    return true;
}

// Repeats are dropped, so an error logged every frame is reported once, in the order of first
// appearance.
void Finger::fault(const std::string& what) {
    if (std::find(faults_.begin(), faults_.end(), what) == faults_.end()) faults_.push_back(what);
}

void Finger::play_random() {
    comment("the random part");
    int n = uniform(1, kMaxActions);
    for (int k = 0; k < n && in_level(); ++k) {
        // Of ten equally likely values four press, four drag and two wait. The level is checked
        // before every action, so a play that has left it stops early.
        int pick = uniform(0, 9);
        if (pick < 4)
            random_press();
        else if (pick < 8)
            random_drag();
        else
            random_wait();
    }
    comment("the finisher");
}

void Finger::random_press() {
    std::vector<engine::Ref<engine::SceneObject>> buttons;
    engine_.walk_all([&](engine::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        auto b = o.get<engine::Button>();
        engine::Vec3 c = o.position();
        if (b && b->clickable() && engine_.on_screen({c.x, c.y})) buttons.push_back(o.self());
    });
    // With nothing to press the turn becomes a wait, so it still counts as an action.
    if (buttons.empty()) return random_wait();
    // A covered button is pressed all the same: the finger lands on whatever lies on top.
    auto& o = buttons[static_cast<size_t>(uniform(0, static_cast<int>(buttons.size()) - 1))];
    engine::Vec3 c = o->position();
    engine::Vec2 px{c.x, c.y};
    tap(o->name(), px, uniform(0, 3));
}

void Finger::random_drag() {
    // Plain pointers are enough because no frame runs between the walk and their last use;
    // raw_drag() gets only points.
    std::vector<engine::SceneObject*> pieces, zones;
    engine_.walk_all([&](engine::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        auto box = o.get<engine::BoxCollider>();
        if (!box || !box->enabled()) return;
        if (has_drag(o) && engine_.on_screen(screen_point(o))) pieces.push_back(&o);
        // Zones are collected even when off screen, which is why the chosen point is clamped
        // below.
        if (box->is_trigger) zones.push_back(&o);
    });
    if (pieces.empty()) return random_wait();
    engine::SceneObject& piece = *pieces[static_cast<size_t>(uniform(0, static_cast<int>(pieces.size()) - 1))];
    engine::Vec2 from = screen_point(piece);
    engine::Vec2 to;
    std::string onto;
    engine::Vec2 s = engine_.screen_size();
    // A zone is chosen three times in four. Without zones the number is not drawn at all, so the
    // random stream depends on what the scene holds.
    if (!zones.empty() && uniform(0, 3) != 0) {
        engine::SceneObject& zone = *zones[static_cast<size_t>(uniform(0, static_cast<int>(zones.size()) - 1))];
        to = screen_point(zone);
        // The finger stops at the edge of the screen.
        to = {std::clamp(to.x, 0.0f, s.x), std::clamp(to.y, 0.0f, s.y)};
        onto = zone.name();
    } else {
        // Braces evaluate left to right, so x is drawn before y and a seed gives the same point
        // each time.
        to = {uniformf(0, s.x), uniformf(0, s.y)};
        onto = "a point";
    }
    int release = uniform(2, 120);
    comment("drag " + piece.name() + " onto " + onto + ", released after " + std::to_string(release) + " frames");
    raw_drag(from, to, release);
}

void Finger::random_wait() {
    int n = uniform(0, 300);
    comment("wait " + std::to_string(n) + " frames");
    frames(n);
}

std::string Finger::script() const {
    std::string out;
    for (auto& l : script_) out += l + "\n";
    return out;
}

std::string Finger::recent_log() const {
    std::string out;
    for (auto& l : recent_) out += "  " + l + "\n";
    return out;
}

// GoogleTest finds this by name to print the parameter in its messages.
void PrintTo(const Level& level, std::ostream* os) { *os << level.scene; }

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within
// one instantiation. Two levels on the same scene therefore need separate tables, as "damscene"
// has.
std::string level_name(const ::testing::TestParamInfo<Level>& info) {
    std::string n = info.param.scene;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

}  // namespace finger_play

using finger_play::Finger;

// The levels come in the finisher files' tables.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FingerPlay);

TEST_P(FingerPlay, EveryPlayCanBeFinished) {
    const finger_play::Level& level = GetParam();
    long plays =
        test_env::number("BUILDSITE_FINGER_PLAYS", test_env::kSanitized ? std::max(1, level.plays / 10) : level.plays);
    // To replay only seed 42, set BUILDSITE_FINGER_SEED to 42 and BUILDSITE_FINGER_PLAYS to 1.
    auto first = static_cast<uint32_t>(test_env::number("BUILDSITE_FINGER_SEED", 1));
    long failed = 0;
    for (long k = 0; k < plays; ++k) {
        uint32_t seed = first + static_cast<uint32_t>(k);
        Finger f(level, seed);
        std::string why;
        try {
            f.play_random();
            level.finish(f);
            // A scene asked for comes in at the next frame.
            for (int n = 0; n < 3 && f.engine().scene_load_pending(); ++n) f.frames(1);
            why = level.finished(f);
        } catch (const finger_play::OutOfTime&) {
            // The level's check was skipped by the throw, so this takes the place of its answer.
            why = "the play ran out of time";
        }
        if (f.engine_faults() != 0) why += (why.empty() ? "" : "; ") + std::string("an exception escaped a callback");
        // Faults fail a play even when the level's check was satisfied; the reasons are joined
        // with "; " so none hides another.
        for (auto& fault : f.faults()) why += (why.empty() ? "" : "; ") + fault;
        if (why.empty()) continue;
        // The first failures in full; the others by seed, to be replayed with BUILDSITE_FINGER_SEED.
        if (++failed <= 3)
            ADD_FAILURE() << level.scene << ", seed " << seed << ": " << why << "\nlast log lines:\n"
                          << f.recent_log() << "the play as a runner script:\n"
                          << f.script();
        else
            ADD_FAILURE() << level.scene << ", seed " << seed << ": " << why;
    }
    std::printf("finger play %s: %ld plays from seed %u, %ld failed\n", level.scene.c_str(), plays, first, failed);
}
