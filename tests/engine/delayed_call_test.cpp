// Delayed calls by method name: one queued call per request, due in the first
// frame whose time has reached request time + delay, owned by their component.
#include "test_support.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Requests delayed calls through a probe component and checks in which frame the trace shows them.
// Timing tests make the request from inside an update, because the request frame and time are then
// known exactly. The helper leaves its hook installed, so the flag it shares with the hook keeps
// `f` from running again in later frames. The remaining tests request between frames and look at
// which calls survive unknown names, removal, destruction and a scene switch.
class DelayedCall : public EngineTest {
protected:
    // Runs `f` once, inside X's update of the next frame; returns that frame's number through `frame`.
    void in_next_update(Probe& p, std::function<void(Probe&)> f, uint64_t* frame) {
        auto done = std::make_shared<bool>(false);
        // The hook runs after this function has returned, so it copies `f`, `frame` and the flag.
        // The variable behind `frame`, and whatever `f` captured by reference, must outlive the
        // steps.
        p.hook["update"] = [=](Probe& self) {
            if (*done) return;
            *done = true;
            *frame = self.engine().frame();
            f(self);
        };
    }
};

TEST_F(DelayedCall, DueInTheFirstFrameWhoseTimeHasReachedIt) {
    struct Row {
        float delay;
        uint64_t frames_later;
    };
    // dt is 0.25 s, so every time below is exact.
    for (Row r : {Row{0, 0}, Row{0.1f, 1}, Row{0.25f, 1}, Row{0.26f, 2}, Row{0.5f, 2}, Row{1.0f, 4}}) {
        SCOPED_TRACE(r.delay);
        restart();
        engine(0.25f);
        load("stage");
        auto& p = probe_object("X")->get<Probe>().checked();
        uint64_t asked = 0;
        double asked_at = 0;
        in_next_update(
            p, [&](Probe& self) {
                asked_at = self.engine().time();
                self.invoke("ping", r.delay);
            },
            &asked);
        // The request happens in the first step, so even the four-frame delay leaves spare frames
        // in which a repeated call would show.
        steps(7);
        ASSERT_EQ(count_of("X.ping"), 1u);
        EXPECT_EQ(frames_of("X.ping")[0], asked + r.frames_later);
        EXPECT_GE(trace()[index_of("X.ping")].time, asked_at + r.delay);
    }
}

TEST_F(DelayedCall, EveryRequestQueuesOneMoreCall) {
    engine(0.25f);
    load("stage");
    auto& p = probe_object("X")->get<Probe>().checked();
    uint64_t asked = 0;
    in_next_update(
        p, [](Probe& self) {
            for (int i = 0; i < 3; ++i) self.invoke("ping", 0.25f);
        },
        &asked);
    e().step();
    EXPECT_EQ(e().pending_calls(), 3u);
    p.hook["update"] = [&](Probe& self) {
        // Updates precede delayed calls, so the first three are still queued here. The new call is
        // due at 0.25 + 0.5 = 0.75 s after the first request, frame asked + 3, and must not move
        // the others.
        if (self.engine().frame() == asked + 1) self.invoke("ping", 0.5f);  // while others are pending
    };
    steps(5);
    EXPECT_THAT(frames_of("X.ping"), ElementsAre(asked + 1, asked + 1, asked + 1, asked + 3));
    EXPECT_EQ(e().pending_calls(), 0u);
}

TEST_F(DelayedCall, UnknownMethodCallsNothing) {
    load("stage");
    auto& p = probe_object("X")->get<Probe>().checked();
    p.invoke("nosuch", 0);
    p.invoke("Ping", 0);  // names are case-sensitive
    p.invoke("update", 0);  // a callback, not a registered method
    steps(3);
    EXPECT_EQ(count_of("X.ping"), 0u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(DelayedCall, RunInDueOrderThenRequestOrder) {
    engine(0.25f);
    load("stage");
    auto& x = probe_object("X")->get<Probe>().checked();
    auto& y = probe_object("Y")->get<Probe>().checked();
    uint64_t asked = 0;
    in_next_update(
        x, [&](Probe& self) {
            self.invoke("late", 0.75f);
            y.invoke("tie1", 0.5f);
            self.invoke("tie2", 0.5f);
            // With 0.25 s frames, 0.3 and 0.5 both fall in frame 2, where the earlier due time
            // goes first although it was requested last. The two 0.5 calls keep request order even
            // across components.
            self.invoke("early", 0.3f);
        },
        &asked);
    steps(6);
    std::vector<std::string> calls;
    for (auto& ev : trace())
        if (ev.text == "X.late" || ev.text == "Y.tie1" || ev.text == "X.tie2" || ev.text == "X.early")
            calls.push_back(ev.text + "@" + std::to_string(ev.frame - asked));
    EXPECT_THAT(calls, ElementsAre("X.early@2", "Y.tie1@2", "X.tie2@2", "X.late@3"));
}

TEST_F(DelayedCall, DieWithTheirComponentOrObject) {
    load("stage");
    auto x = probe_object("X");
    auto y = probe_object("Y");
    auto z = probe_object("Z");
    x->get<Probe>()->invoke("ping", 0.1f);
    y->get<Probe>()->invoke("ping", 0.1f);
    // Z is the control: its call shows that 12 steps are enough for the others to have run.
    z->get<Probe>()->invoke("ping", 0.1f);
    x->remove<Probe>();
    e().destroy(y);
    steps(12);
    EXPECT_EQ(count_of("X.ping"), 0u);
    EXPECT_EQ(count_of("Y.ping"), 0u);
    EXPECT_EQ(count_of("Z.ping"), 1u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(DelayedCall, DieWithTheSceneAndLiveOnWithKeptObjects) {
    load("alpha");
    e().keep_alive(*e().find("shared"));
    probe("A1").invoke("ping", 0.2f);
    // Both scenes have an object named "shared", so the trace is checked by the probe's label,
    // "alpha-shared".
    probe("shared").invoke("ping", 0.2f);
    e().load_scene("beta");
    steps(30);
    EXPECT_EQ(e().scene_name(), "beta");
    EXPECT_EQ(count_of("A1.ping"), 0u);
    EXPECT_EQ(count_of("alpha-shared.ping"), 1u);
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace enginetest
