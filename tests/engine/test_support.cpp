/*
 * Backs the engine tests with a process-wide trace, test components that write to it, and a
 * fixture that builds an engine on demand. A Probe callback notes itself, runs hooks and can then
 * raise a listed failure, so a test reads the order of engine work back from the trace. Trace,
 * failure list, global hooks and end flag are function-local statics that outlive an engine, so
 * they are cleared before and after each test. The first engine() call makes the engine, and later
 * calls share it until restart().
 */
#include "test_support.hpp"

#include <atomic>
#include <unistd.h>

namespace enginetest {

std::vector<Event>& trace() {
    static std::vector<Event> t;
    return t;
}

std::set<std::string>& failing() {
    static std::set<std::string> f;
    return f;
}

std::map<std::string, std::function<void(Probe&)>>& global_hooks() {
    static std::map<std::string, std::function<void(Probe&)>> h;
    return h;
}

bool& note_ends() {
    static bool on = false;
    return on;
}

// Outside a current engine the entry keeps frame 0 and time 0.
void note(std::string text) {
    Event ev{std::move(text)};
    if (engine::Engine::has_current()) {
        ev.frame = engine::Engine::current().frame();
        ev.time = engine::Engine::current().time();
    }
    trace().push_back(std::move(ev));
}

std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto& ev : trace()) out.push_back(ev.text);
    return out;
}

// Gives one frame per match, so two equal notes in frame 3 yield {3, 3}.
std::vector<uint64_t> frames_of(std::string_view text) {
    std::vector<uint64_t> out;
    for (auto& ev : trace())
        if (ev.text == text) out.push_back(ev.frame);
    return out;
}

size_t count_of(std::string_view text) {
    size_t n = 0;
    for (auto& ev : trace())
        if (ev.text == text) ++n;
    return n;
}

// Duplicates give the first position. The -1 for a missing text sorts before any real index, so a
// check that one note precedes another must also check that both exist.
int index_of(std::string_view text) {
    for (size_t i = 0; i < trace().size(); ++i)
        if (trace()[i].text == text) return static_cast<int>(i);
    return -1;
}

void reset_trace() {
    trace().clear();
    failing().clear();
    global_hooks().clear();
    note_ends() = false;
}

// ---- Probe ----

std::string Probe::who() const { return label.empty() ? object().name() : label; }

// For an object "X" without a label, step("begin", "3,4") notes "X.begin:3,4", but the global hook
// and the failure are looked up as "X.begin", without the detail. The name is taken once, so a
// hook that changes the label does not affect the later lookups.
void Probe::step(const std::string& event, const std::string& detail) {
    std::string name = who();
    note(name + "." + event + (detail.empty() ? "" : ":" + detail));
    if (auto it = hook.find(event); it != hook.end() && it->second) it->second(*this);
    if (auto it = global_hooks().find(name + "." + event); it != global_hooks().end() && it->second)
        it->second(*this);
    // Relies on no object being called "ghost". The throw skips the end note, so a failed event
    // has none.
    if (failing().count(name + "." + event)) (void)find("ghost")->name();  // throws engine::Missing
    if (note_ends()) note(name + "." + event + " end");
}

// Follows the order of step(), but its hook receives the collider and global_hooks() is not
// consulted.
void Probe::on_trigger_enter(engine::Ref<engine::BoxCollider> other) {
    std::string name = who();
    note(name + ".contact:" + other->object().name());
    if (on_contact) on_contact(*this, other);
    if (failing().count(name + ".contact")) (void)find("ghost")->name();
    if (note_ends()) note(name + ".contact end");
}

// The casts cut toward zero: (12.9, -0.5) becomes "12,0".
std::string Probe::at(const engine::PointerEvent& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y));
}

void Probe::outer() {
    note(who() + ".outer");
    inner();
    note(who() + ".outer end");
}

void Probe::inner() {
    note(who() + ".inner");
    (void)find("ghost")->name();
    // Missing from the trace when the lookup throws, as is "outer end", because the exception
    // passes through both calls.
    note(who() + ".inner end");
}

void Probe::start_failing_routine() {
    note(who() + ".starting");
    std::vector<float> waits{0.25f};
    // Must match the name steps() builds for i = 0, and be listed before the routine starts.
    failing().insert(who() + ".step0");
    start_routine(steps(waits));
    note(who() + ".starting end");
}

// Takes the waits by value so the coroutine owns them after its caller's vector is gone. Waits
// {-1, 0.5} note step0, pass a frame, note step1, pass half a second and note step2.
engine::Routine Probe::steps(std::vector<float> waits) {
    for (size_t i = 0; i <= waits.size(); ++i) {
        std::string name = who() + ".step" + std::to_string(i);
        note(name);
        if (failing().count(name)) (void)find("ghost")->name();
        // The last note has no wait after it, and waits[i] would be out of range here.
        if (i == waits.size()) break;
        if (waits[i] < 0)
            co_await engine::next_frame();
        else
            co_await engine::seconds(waits[i]);
    }
}

engine::Routine Probe::blink(float wait) {
    co_await engine::seconds(wait);
    note(who() + ".blink");
    start_routine(blink(wait));
}

void Probe::describe(engine::ScriptClass<Probe>& c) {
    c.field("label", &Probe::label)
        .field("hits", &Probe::hits)
        .method("ping", &Probe::ping)
        .method("pong", &Probe::pong)
        .method("clicked", &Probe::clicked)
        .method("early", &Probe::early)
        .method("late", &Probe::late)
        .method("tie1", &Probe::tie1)
        .method("tie2", &Probe::tie2)
        .method("outer", &Probe::outer)
        .method("start_failing_routine", &Probe::start_failing_routine);
}

void FieldBag::describe(engine::ScriptClass<FieldBag>& c) {
    c.field("b", &FieldBag::b)
        .field("i", &FieldBag::i)
        .field("f", &FieldBag::f)
        .field("s", &FieldBag::s)
        .field("v2", &FieldBag::v2)
        .field("v3", &FieldBag::v3)
        .field("color", &FieldBag::color)
        .field("obj", &FieldBag::obj)
        .field("collider", &FieldBag::collider)
        .field("probe", &FieldBag::probe)
        .field("any", &FieldBag::any)
        .field("names", &FieldBag::names)
        .field("objs", &FieldBag::objs)
        .field("tmpl", &FieldBag::tmpl);
}

void register_test_classes(engine::Registry& r) {
    r.add<Probe>("Probe");
    r.add<Kid>("Kid");
    r.add<FieldBag>("FieldBag");
    r.add<NeedsCollider>("NeedsCollider");
}

// ---- fixture ----

std::filesystem::path fixture_dir() { return std::filesystem::path(BUILDSITE_SOURCE_DIR) / "tests/engine/fixtures"; }

// The process id separates parallel runs and the counter separates calls within one. Removing
// first clears leftovers if an id is reused.
std::filesystem::path scratch_dir(const std::string& name) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("buildsite-engine-tests-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void EngineTest::SetUp() { reset_trace(); }

void EngineTest::TearDown() { restart(); }

// `dt` counts only on the call that makes the engine, so a test wanting another step must pass it
// before load() or e().
engine::Engine& EngineTest::engine(float dt) {
    if (!engine_) {
        data_dir_ = scratch_dir("data");
        engine::EngineConfig cfg;
        cfg.scene_dir = fixture_dir();
        cfg.data_dir = data_dir_;
        cfg.delta_time = dt;
        engine_ = std::make_unique<engine::Engine>(cfg);
        register_test_classes(engine_->registry());
    }
    return *engine_;
}

void EngineTest::load(const std::string& scene) {
    e().load_scene(scene);
    e().step();
    // A failed ASSERT in this helper leaves load() only; the calling test goes on.
    ASSERT_EQ(e().scene_name(), scene) << "fixture scene did not load: " << e().broken_scene_error();
}

// The engine goes first, so that notes made while it is destroyed are cleared too and its data
// directory is no longer in use.
void EngineTest::restart() {
    engine_.reset();
    reset_trace();
    if (!data_dir_.empty()) std::filesystem::remove_all(data_dir_);
    data_dir_.clear();
}

void EngineTest::steps(int n) {
    for (int i = 0; i < n; ++i) e().step();
}

std::vector<std::string> EngineTest::error_texts() {
    std::vector<std::string> out;
    for (auto& en : e().log().entries())
        if (en.kind == "error") out.push_back(en.text);
    return out;
}

engine::Ref<engine::SceneObject> EngineTest::probe_object(const std::string& name, engine::Vec3 pos) {
    auto obj = e().create_object(name);
    obj->set_position(pos);
    obj->add<Probe>();
    return obj;
}

engine::BoxCollider& EngineTest::add_box(const engine::Ref<engine::SceneObject>& obj, engine::Vec3 size,
                                         bool trigger) {
    auto& box = obj->add<engine::BoxCollider>();
    box.size = size;
    box.is_trigger = trigger;
    return box;
}

Probe& EngineTest::probe(const std::string& name) {
    auto obj = e().find_any(name);
    return *obj->get<Probe>();
}

}  // namespace enginetest
