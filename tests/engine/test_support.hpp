#pragma once
// Shared pieces of the engine tests: a trace that test components write to,
// the test component classes and a fixture that owns one engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace enginetest {

// ---- trace ----

struct Event {
    std::string text;
    uint64_t frame = 0;
    double time = 0;
};

std::vector<Event>& trace();
// Callbacks that throw engine::Missing: "objectname.event" (e.g. "X.update").
std::set<std::string>& failing();
// Hooks for objects made by a scene file, by "objectname.event"; they run like Probe::hook.
class Probe;
std::map<std::string, std::function<void(Probe&)>>& global_hooks();
// When on, every callback also notes "<name>.<event> end" once it has run through.
bool& note_ends();

void note(std::string text);
std::vector<std::string> texts();
std::vector<uint64_t> frames_of(std::string_view text);
size_t count_of(std::string_view text);
// Index of the first entry equal to text, or -1.
int index_of(std::string_view text);
void reset_trace();

// ---- test components ----

// Notes each callback as "<name>.<event>" (name: `label`, else the object's name),
// runs an optional hook, then fails if failing() lists it.
class Probe : public engine::Component {
public:
    std::string label;
    int hits = 0;
    // Run inside the callback, after the note and before a listed failure.
    std::map<std::string, std::function<void(Probe&)>> hook;
    std::function<void(Probe&, engine::Ref<engine::BoxCollider>)> on_contact;

    std::string who() const;
    void step(const std::string& event, const std::string& detail = {});

    void awake() override { step("awake"); }
    void start() override { step("start"); }
    void update() override { step("update"); }
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;
    void on_pointer_down() override { step("down"); }
    void on_pointer_drag() override { step("drag"); }
    void on_pointer_up() override { step("up"); }
    void on_begin_drag(const engine::PointerEvent& e) override { step("begin", at(e)); }
    void on_drag(const engine::PointerEvent& e) override { step("uidrag", at(e)); }
    void on_end_drag(const engine::PointerEvent& e) override { step("end", at(e)); }
    static std::string at(const engine::PointerEvent& e);

    void ping() { step("ping"); }
    void pong() { step("pong"); }
    void clicked() { step("clicked"); }
    void early() { step("early"); }
    void late() { step("late"); }
    void tie1() { step("tie1"); }
    void tie2() { step("tie2"); }
    // A chain of game calls whose innermost one hits a missing object.
    void outer();
    void inner();
    // Starts a routine whose first step hits a missing object.
    void start_failing_routine();

    // Notes "<name>.step<i>" before wait i; waits[i] < 0 means one frame, else seconds.
    engine::Routine steps(std::vector<float> waits);
    // Waits `wait` seconds, notes "<name>.blink", then starts a new run of itself.
    engine::Routine blink(float wait);

    static void describe(engine::ScriptClass<Probe>& c);
};

// Derived from Probe, to check that lookups match the exact type.
class Kid : public Probe {
public:
    static void describe(engine::ScriptClass<Kid>& c) { c.field("label", &Kid::label); }
};

// A component of every field type the scene files support.
class FieldBag : public engine::Component {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    engine::Vec2 v2{};
    engine::Vec3 v3{};
    engine::Color color{};
    engine::Ref<engine::SceneObject> obj;
    engine::Ref<engine::BoxCollider> collider;
    engine::Ref<Probe> probe;
    engine::Ref<engine::Component> any;
    std::vector<std::string> names;
    std::vector<engine::Ref<engine::SceneObject>> objs;
    engine::Template tmpl;
    bool wants_update() const override { return false; }
    static void describe(engine::ScriptClass<FieldBag>& c);
};

// Needs a box collider, like a draggable piece.
class NeedsCollider : public engine::Component {
public:
    bool wants_update() const override { return false; }
    static void describe(engine::ScriptClass<NeedsCollider>& c) { c.requires_component<engine::BoxCollider>(); }
};

// Records the tween and ad phases of each frame.
class PhaseRecorder : public engine::Service {
public:
    explicit PhaseRecorder(engine::Engine&) {}
    void tween_phase() override { note("tween"); }
    void ads_phase() override { note("ads"); }
};

void register_test_classes(engine::Registry& r);

// ---- fixture ----

std::filesystem::path fixture_dir();
std::filesystem::path scratch_dir(const std::string& name);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine under test, made on first use with delta time `dt`.
    engine::Engine& engine(float dt = 1.0f / 60.0f);
    engine::Engine& e() { return engine(); }
    // Loads a fixture scene and runs the frame that switches to it.
    void load(const std::string& scene);
    void steps(int n);
    // Drops the engine and the trace, for the next row of a table.
    void restart();
    size_t errors() { return e().log().count("error"); }
    std::vector<std::string> error_texts();

    // A root object of the current scene with a Probe (and a box collider when size is given).
    engine::Ref<engine::SceneObject> probe_object(const std::string& name, engine::Vec3 pos = {});
    engine::BoxCollider& add_box(const engine::Ref<engine::SceneObject>& obj, engine::Vec3 size = {1, 1, 1},
                                 bool trigger = false);
    Probe& probe(const std::string& name);

    std::filesystem::path data_dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// Screen pixel of a world point for the fixtures' camera: at (0, 0, -10), orthographic size 5,
// aspect 1.5 on the 960x640 screen, so one world unit is 64 pixels.
inline engine::Vec2 px(float x, float y) { return {480 + x * 64, 320 + y * 64}; }

}  // namespace enginetest
