// Timed routines and messages by method name.
#include "test_support.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Fixture for timed routines. Tests compare the frames in which a probe's numbered steps were
// noted with the frame in which the routine began.
class Routine : public EngineTest {
protected:
    // Starts `r` inside X's next update; returns that frame through `frame`.
    void start_in_next_update(Probe& p, std::function<engine::Routine(Probe&)> make, uint64_t* frame) {
        // The hook runs in every update, so this flag limits it to one start. It is shared because
        // the hook keeps only a copy of the pointer. `frame` is written later, during a step, so
        // the caller's variable must still be alive then.
        auto done = std::make_shared<bool>(false);
        p.hook["update"] = [=](Probe& self) {
            if (*done) return;
            *done = true;
            *frame = self.engine().frame();
            self.start_routine(make(self));
        };
    }
};

// The note order proves it: "X.step0" lies between the two notes, so the routine runs up to its
// first wait before start_routine() returns.
TEST_F(Routine, FirstStepRunsInsideStartRoutine) {
    load("stage");
    auto& p = probe_object("X")->get<Probe>().checked();
    trace().clear();
    note("before");
    p.start_routine(p.steps({0.5f}));
    note("after");
    EXPECT_THAT(texts(), ElementsAre("before", "X.step0", "after"));
}

// A wait ends in the first frame at or past its time: 0.3 s is over one frame of 0.25 s, so it
// takes two. Each wait counts from the frame in which the last one ended: in the last row 0.25,
// 0.3, one frame, 1.0 and one frame take 1, 2, 1, 4 and 1 frames, giving 1, 3, 4, 8, 9.
TEST_F(Routine, WaitsResumeInTheFirstFrameWhoseTimeHasCome) {
    struct Row {
        std::vector<float> waits;  // < 0: one frame
        std::vector<uint64_t> frames_later;
    };
    // dt is 0.25 s.
    std::vector<Row> rows{
        {{-1}, {0, 1}},
        {{0.25f}, {0, 1}},
        {{0.3f}, {0, 2}},
        {{-1, -1, -1}, {0, 1, 2, 3}},
        {{0.25f, 0.3f, -1, 1.0f, -1}, {0, 1, 3, 4, 8, 9}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.waits));
        restart();
        engine(0.25f);
        load("stage");
        auto& p = probe_object("X")->get<Probe>().checked();
        uint64_t began = 0;
        auto waits = r.waits;
        start_in_next_update(p, [waits](Probe& self) { return self.steps(waits); }, &began);
        // The start takes the first of these frames and the longest row ends 9 later, so 12 are
        // enough.
        steps(12);
        std::vector<uint64_t> got;
        // n waits make n + 1 steps, as step 0 runs before the first wait.
        for (size_t i = 0; i <= waits.size(); ++i) {
            auto f = frames_of("X.step" + std::to_string(i));
            ASSERT_EQ(f.size(), 1u) << "step " << i;
            got.push_back(f[0] - began);
        }
        EXPECT_THAT(got, ElementsAreArray(r.frames_later));
        EXPECT_EQ(errors(), 0u);
    }
}

// X loses only the component, Y the whole object; Z is left alone and must reach its last step,
// which shows that the others did not merely run out of frames.
TEST_F(Routine, EndsWithItsOwner) {
    load("stage");
    std::vector<float> waits(6, -1.0f);
    for (const char* n : {"X", "Y", "Z"}) {
        auto& p = probe_object(n)->get<Probe>().checked();
        p.start_routine(p.steps(waits));
    }
    e().step();
    e().find("X")->remove<Probe>();
    e().destroy(e().find("Y"));
    steps(8);
    EXPECT_EQ(count_of("X.step1"), 1u);
    EXPECT_EQ(count_of("X.step2"), 0u);
    EXPECT_EQ(count_of("Y.step2"), 0u);
    EXPECT_EQ(count_of("Z.step6"), 1u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Routine, EndsWithItsSceneAndLivesOnWithKeptObjects) {
    load("alpha");
    e().keep_alive(*e().find("shared"));
    std::vector<float> waits(10, -1.0f);
    probe("A1").start_routine(probe("A1").steps(waits));
    probe("shared").start_routine(probe("shared").steps(waits));
    e().load_scene("beta");
    steps(12);
    EXPECT_EQ(count_of("A1.step1"), 0u);  // the switch comes before the routine phase
    EXPECT_EQ(count_of("alpha-shared.step10"), 1u);
}

// A wait of 0.5 s is two frames, so one run gives a blink at began + 2, + 4 and so on up to + 18.
// Runs piling up would add entries to the list and fail the exact match.
TEST_F(Routine, RestartingItselfKeepsOneRunWaiting) {
    engine(0.25f);
    load("stage");
    auto& p = probe_object("X")->get<Probe>().checked();
    uint64_t began = 0;
    start_in_next_update(p, [](Probe& self) { return self.blink(0.5f); }, &began);
    steps(20);
    std::vector<uint64_t> expected;
    for (uint64_t f = began + 2; f <= began + 19; f += 2) expected.push_back(f);
    EXPECT_THAT(frames_of("X.blink"), ElementsAreArray(expected));
}

class Message : public EngineTest {};

// Delivery follows the order in which components were added. FieldBag and Kid lack the method and
// are passed over without an error.
TEST_F(Message, ReachesEveryComponentWithTheMethodInOrder) {
    load("stage");
    auto obj = e().create_object("X");
    obj->add<Probe>();
    obj->add<FieldBag>();
    obj->add<Kid>().label = "kid";  // registered without methods
    obj->add<Probe>().label = "X#2";
    trace().clear();
    obj->send_message("ping");
    EXPECT_THAT(texts(), ElementsAre("X.ping", "X#2.ping"));

    trace().clear();
    obj->send_message("nothing has this");
    // Names are matched by exact case, and a message nobody takes is no error.
    obj->send_message("PING");
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(errors(), 0u);
}

// The result tells whether the method exists; has_method() only asks, so the single "X.pong" comes
// from call_method().
TEST_F(Message, CallMethodByName) {
    load("stage");
    auto& p = probe_object("X")->get<Probe>().checked();
    trace().clear();
    EXPECT_TRUE(p.has_method("pong"));
    EXPECT_FALSE(p.has_method("nope"));
    EXPECT_TRUE(p.call_method("pong"));
    EXPECT_FALSE(p.call_method("nope"));
    EXPECT_THAT(texts(), ElementsAre("X.pong"));
}

TEST_F(Message, FailureInsideCallMethodUnwindsToTheBoundary) {
    load("stage");
    note_ends() = true;
    auto& p = probe_object("X")->get<Probe>().checked();
    e().step();
    auto done = std::make_shared<bool>(false);
    p.hook["update"] = [done](Probe& self) {
        // The flag is set before the call, because the failure unwinds past anything after it; the
        // hook then fails only once.
        if (*done) return;
        *done = true;
        self.call_method("outer");
    };
    trace().clear();
    e().step();
    EXPECT_EQ(count_of("X.inner"), 1u);
    EXPECT_EQ(count_of("X.outer end"), 0u);
    EXPECT_EQ(count_of("X.update end"), 0u);  // the whole update ends, not just the by-name call
    EXPECT_EQ(errors(), 1u);
}

}  // namespace
}  // namespace enginetest
