#pragma once
// Finger play: seeded plays of what a finger can do on a level, each followed by the level's finisher,
// which reads the state and plays the level to its end. A play fails when the finisher cannot finish.
//
// Usage, in a tests/play/finisher_*.cpp of its own (one table per file, so that levels are added
// without touching this harness):
//
//     void finish_scene1(finger_play::Finger& f) { ... f.press("forward"); f.drag("1", "cenet"); ... }
//     const finger_play::Level kLevels[] = {
//         {.scene = "scene1", .finish = finish_scene1, .finished = finger_play::next_scene(2)},
//         {.scene = "Scene2", .arrival = {{"i", "2"}}, .finish = ..., .finished = ..., .plays = 200},
//         {.scene = "pit", .finish = ..., .finished = ..., .launch = "pit"},
//     };
//     INSTANTIATE_TEST_SUITE_P(Truck, FingerPlay, ::testing::ValuesIn(kLevels), finger_play::level_name);
//
// Replaying a failed play: save the printed script and run `buildsite run --scene LAUNCH --script FILE`
// (LAUNCH as its first line says; walk.sh reads that line itself).
//
// A play: the launch scene (the home page, which brings the ads object, or the level itself for a level
// outside the chain), the arrival state set by hand (fields of game::state_fields(), as a walkthrough's
// `set` lines), the level loaded, then 1 to 8 random actions:
// on-screen presses of visible buttons (through the UI hit test, so a press under something covering the
// button does nothing), drags of pieces (objects carrying Drag whose point is on screen) onto a zone (an
// enabled trigger) or any point of the screen, released 2 to 120 frames after the press, and waits of
// 0 to 5 s. Then the finisher, then the level's check. A failure prints the seed and the whole play as a
// runner script (`buildsite run --script FILE`) that replays it frame for frame.
//
// Finishers act only through Finger's press, drag and wait, which refuse what a finger cannot do (a button
// hidden or covered, a piece or target off screen) and return false; a finisher that sees something a
// child could not go on from calls fault(). Every play has a time budget (Level::budget_seconds); a
// finisher that runs past it has not finished. Error lines in the log are faults too.
//
// BUILDSITE_FINGER_PLAYS sets the plays per level (the table's value in the optimised build, a tenth of
// it under the address sanitizer), BUILDSITE_FINGER_SEED the first seed (default 1).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"

namespace finger_play {

class Finger;

// Every field has a default, so a table names only what it sets (designated initializers, in this order).
struct Level {
    std::string scene{};
    // The game state the chain leaves for this level, set after the home page and before the load.
    std::vector<std::pair<std::string, std::string>> arrival{};
    // Plays the level to its end from whatever state the random actions left.
    std::function<void(Finger&)> finish{};
    // Empty when the level has finished, else what is wrong.
    std::function<std::string(Finger&)> finished{};
    int plays = 300;
    // The scene the play starts in: the home page, then the level; or the level itself.
    std::string launch = "homepage";
    // Game time that the random part and the finisher together may use.
    double budget_seconds = 240;
};

// The check of a level of the chain: the first scene it loaded was the loading scene, with `number` written.
std::function<std::string(Finger&)> next_scene(int number);

// Thrown by Finger's steps when the play has used its time budget.
struct OutOfTime {};

class Finger {
public:
    Finger(const Level& level, uint32_t seed);
    Finger(const Finger&) = delete;
    Finger& operator=(const Finger&) = delete;

    engine::Engine& engine() { return engine_; }
    const Level& level() const { return level_; }
    // The active object of that name; a missing Ref when there is none.
    engine::Ref<engine::SceneObject> obj(const std::string& name) { return engine_.find(name); }
    // Still in the level's scene (no other scene loaded or asked for since the arrival).
    bool in_level() const;
    // The first scene loaded after the level, and LoadingScene::SceneNumber at that load; empty and 0 while
    // the level runs.
    const std::string& left_to() const { return left_to_; }
    int number_when_left() const { return number_when_left_; }
    engine::Vec2 screen_point(const engine::SceneObject& o);
    // A hint hand: its object active and its sprite renderer on.
    bool shown(const std::string& hand);
    bool has_drag(const engine::SceneObject& o) const;
    // Steps until the object stands still from one frame to the next (or is gone); whether it did in time.
    bool settle(const std::string& name, double seconds = 30);

    // ---- what a finger does ----
    // A tap at the button's centre, released `hold` frames later. False, and nothing pressed, when the
    // button is inactive, not clickable, off screen or covered there.
    bool press(const std::string& button, int hold = 0);
    // Press on the piece, move onto the target's point over `move` frames, hold, release `release` frames
    // after the press. False, and nothing done, when the piece has no Drag or either point is off screen.
    bool drag(const std::string& piece, const std::string& target, int release = 12);
    bool drag_to(const std::string& piece, engine::Vec2 to, int release = 12);
    void frames(long n);
    void wait(double seconds);
    // Steps until `done` holds or `seconds` have passed; whether it holds.
    bool until(const std::function<bool()>& done, double seconds);

    // Something a child could not go on from; the play fails with it.
    void fault(const std::string& what);
    const std::vector<std::string>& faults() const { return faults_; }

    // ---- the random part ----
    void play_random();
    // The whole play as a runner script.
    std::string script() const;
    std::string recent_log() const;
    uint64_t engine_faults() const { return engine_.faults() - faults_at_start_; }

private:
    void arrive();
    void step();
    void line(const std::string& text) { script_.push_back(text); }
    void comment(const std::string& text) { script_.push_back("# " + text); }
    // A press at `px` held `hold` frames, then the release and one frame.
    void tap(const std::string& what, engine::Vec2 px, int hold);
    void raw_drag(engine::Vec2 from, engine::Vec2 to, int release);
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float uniformf(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    void random_press();
    void random_drag();
    void random_wait();

    const Level& level_;
    std::mt19937 rng_;
    engine::Engine engine_;
    std::vector<std::string> script_;
    std::vector<std::string> faults_;
    std::vector<std::string> recent_;
    std::string last_line_;
    long repeats_ = 0;
    uint64_t faults_at_start_ = 0;
    long frames_played_ = 0;
    bool arrived_ = false;
    std::string left_to_;
    int number_when_left_ = 0;
};

void PrintTo(const Level& level, std::ostream* os);
std::string level_name(const ::testing::TestParamInfo<Level>& info);

}  // namespace finger_play

class FingerPlay : public ::testing::TestWithParam<finger_play::Level> {};
