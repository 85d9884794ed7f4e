// The guard around every call into game code: a missing object ends only the
// current callback, with one error line, and everything else goes on.
#include "test_support.hpp"

#include <stdexcept>

namespace enginetest {
namespace {

using ::testing::HasSubstr;

// Makes chosen callbacks fail part way and checks from the trace how far the damage spreads. Names
// put in `failing()` select the callbacks, and `note_ends()` adds an " end" note when one
// completes, so a note without its " end" marks a callback that was cut short. The main test is a
// table of call kinds, each run on a fresh engine. The others cover button bindings, effects made
// before the failure, and what `guard` returns and counts.
class ErrorBoundary : public EngineTest {};

// One row of the table. A callback listed under `reached` with its " end" note under `not_reached`
// must have begun and then been cut off.
struct BoundaryCase {
    const char* name;
    std::vector<std::string> fail;             // callbacks that hit a missing object
    std::function<void()> arrange;             // after the scene loaded
    int frames;                                // frames to run after arrange
    std::vector<std::string> reached;          // notes that must be there
    std::vector<std::string> not_reached;      // notes that must not
    size_t errors;                             // error lines expected
};

TEST_F(ErrorBoundary, MissingObjectEndsOnlyTheCurrentCallback) {
    std::string scene;
    std::vector<BoundaryCase> cases{
        {"awake", {"X.awake"}, [&] { probe_object("X"); }, 2,
         {"X.awake", "X.start end", "X.update end"}, {"X.awake end"}, 1},
        {"start", {"X.start"}, [&] { probe_object("X"); }, 2,
         {"X.start", "X.update end"}, {"X.start end"}, 1},
        {"update, tried again every frame", {"X.update"},
         [&] {
             probe_object("X");
             probe_object("Y");
         },
         3, {"X.update", "Y.update end"}, {"X.update end"}, 3},
        {"trigger contact", {"X.contact"},
         [&] {
             add_box(probe_object("X"), {1, 1, 1}, true);
             // The centres are half a unit apart, so the boxes overlap and both sides get a
             // contact. X's failure must not cost Y its own callback.
             add_box(probe_object("Y", {0.5f, 0, 0}));
         },
         2, {"X.contact:Y", "Y.contact:X", "Y.contact end"}, {"X.contact end"}, 1},
        {"pointer press", {"X.down"},
         [&] {
             add_box(probe_object("X"));
             // The failed press still leaves X as the drag target, which is why "X.drag end" is
             // expected.
             e().pointer_press(px(0, 0));
         },
         2, {"X.down", "X.drag end"}, {"X.down end"}, 1},
        {"delayed call", {"X.ping"},
         [&] {
             auto& p = probe_object("X")->get<Probe>().checked();
             p.invoke("ping", 0.01f);
             // Both calls fall due in the same frame, so this one shows that the failure of "ping"
             // does not drop the rest of the queue.
             p.invoke("pong", 0.01f);
         },
         2, {"X.ping", "X.pong end"}, {"X.ping end"}, 1},
        {"routine step, ends for good", {"X.step1"},
         [&] {
             auto& p = probe_object("X")->get<Probe>().checked();
             // Six frames are more than the routine needs for its remaining steps, so a missing
             // "X.step2" means it ended, not that it is late.
             p.start_routine(p.steps({-1, -1, -1}));
         },
         6, {"X.step0", "X.step1"}, {"X.step2", "X.step3"}, 1},
        {"message, each receiver guarded", {"X.ping"},
         [&] {
             auto x = probe_object("X");
             // The second probe on the same object gets its own label, so the trace can tell the
             // two receivers apart.
             x->add<Probe>().label = "X#2";
             x->send_message("ping");
         },
         1, {"X.ping", "X#2.ping end"}, {"X.ping end"}, 1},
        {"nested calls unwind to the boundary", {},
         [&] { probe_object("X")->get<Probe>()->invoke("outer", 0.01f); }, 2,
         {"X.outer", "X.inner"}, {"X.inner end", "X.outer end"}, 1},
        {"first routine step fails inside the caller", {},
         [&] { probe_object("X")->get<Probe>()->invoke("start_failing_routine", 0.01f); }, 4,
         {"X.starting", "X.step0"}, {"X.starting end", "X.step1"}, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        load("stage");
        note_ends() = true;
        // This must come before `arrange`: a probe added to a live, active object wakes at once,
        // so a later insert would miss "X.awake".
        for (auto& f : c.fail) failing().insert(f);
        c.arrange();
        steps(c.frames);
        for (auto& r : c.reached) EXPECT_GE(count_of(r), 1u) << r;
        for (auto& r : c.not_reached) EXPECT_EQ(count_of(r), 0u) << r;
        EXPECT_EQ(errors(), c.errors) << ::testing::PrintToString(error_texts());
        for (auto& t : error_texts()) EXPECT_THAT(t, HasSubstr("ghost"));
    }
}

TEST_F(ErrorBoundary, ButtonBindingsAreGuardedOneByOne) {
    load("ui");
    note_ends() = true;
    failing().insert("Receiver.clicked");
    // The click is queued and handled in the next step. A later call on the same receiver, `pong`,
    // must still run after `clicked` fails.
    e().ui_click(e().find("btn"));
    e().step();
    EXPECT_EQ(count_of("Receiver.clicked"), 1u);
    EXPECT_EQ(count_of("Receiver.clicked end"), 0u);
    EXPECT_EQ(count_of("Other.ping end"), 1u);
    EXPECT_EQ(count_of("Receiver.pong end"), 1u);
    EXPECT_EQ(errors(), 1u);
}

TEST_F(ErrorBoundary, StepsBeforeTheFailureStayDone) {
    load("stage");
    auto x = probe_object("X");
    failing().insert("X.update");
    x->get<Probe>()->hook["update"] = [](Probe& p) {
        auto pos = p.object().local_position();
        p.object().set_local_position({pos.x + 1, pos.y, pos.z});
    };
    steps(3);
    // Each of the three updates moves X by 1 before it fails, and nothing is rolled back.
    EXPECT_EQ(x->local_position().x, 3.0f);
    EXPECT_EQ(errors(), 3u);
}

TEST_F(ErrorBoundary, GuardReportsAndSwallows) {
    int ran = 0;
    EXPECT_TRUE(e().guard("quiet", [&] { ++ran; }));
    EXPECT_EQ(errors(), 0u);

    EXPECT_FALSE(e().guard("lookup in test", [&] {
        // Counted before the lookup throws; the increment after it is not reached, so `ran` ends
        // at 2 together with the quiet call.
        ++ran;
        (void)e().find("nobody here")->name();
        ++ran;
    }));
    EXPECT_EQ(e().faults(), 0u);
    // `at(0)` on an empty vector throws `std::out_of_range`, which is not a missing object and so
    // counts as a fault.
    EXPECT_FALSE(e().guard("index", [&] { (void)std::vector<int>{}.at(0); }));
    EXPECT_EQ(e().faults(), 1u);
    EXPECT_EQ(ran, 2);
    auto errs = error_texts();
    ASSERT_EQ(errs.size(), 2u);
    EXPECT_THAT(errs[0], HasSubstr("lookup in test"));
    EXPECT_THAT(errs[0], HasSubstr("nobody here"));
    EXPECT_THAT(errs[1], HasSubstr("index"));
}

// Only exceptions other than a missing object count as faults; both log one error line.
TEST_F(ErrorBoundary, FaultsCountOnlyExceptionsOtherThanMissing) {
    load("stage");
    auto x = probe_object("X");
    failing().insert("X.start");
    x->get<Probe>()->hook["update"] = [](Probe&) { throw std::logic_error("bad state"); };
    steps(3);
    // One missing object in start plus three `logic_error`s from the updates give four error
    // lines, of which three are faults.
    EXPECT_EQ(errors(), 4u);
    EXPECT_EQ(e().faults(), 3u);
}

}  // namespace
}  // namespace enginetest
