// Loops and ping-pongs over several cycles, endless turns, and the shake.
#include <cmath>

#include "tween_fixture.hpp"

namespace tweentest {
namespace {

using tween::EaseType;
using tween::LoopType;

// Runs looping scales and turns and a rotation shake frame by frame, and compares the values on
// the object with ones worked out from the elapsed time. The cycles here last one second, which is
// eight steps at the frame time the constructor sets, so frame counts turn into fractions of a
// cycle without rounding. Tests built on the plain fixture keep its frame time or set their own.
// The seed test builds a separate engine for every run, so that the seed is what differs between
// them.
class Loops : public TweenTest {
protected:
    Loops() { engine.set_delta_time(0.125f); }
};

TEST_F(Loops, PingPongAndLoopOverSeveralCycles) {
    struct Row {
        const char* what;
        tween::Value looptype;
        double (*expected)(double seconds);  // fraction of the way from start to end
    };
    // Rises for one second and falls for the next: s = 1.25 gives c = 1.25 and a fraction of 0.75
    // on the way back.
    auto triangle = [](double s) {
        double c = std::fmod(s, 2.0);
        return c <= 1 ? c : 2 - c;
    };
    // At a whole second this gives 0, not 1, so the test expects a loop to show its start value on
    // the frame that closes a cycle.
    auto sawtooth = [](double s) { return std::fmod(s, 1.0); };
    const Row rows[] = {{"ping-pong by enum", LoopType::pingPong, triangle},
                        {"ping-pong by number", 2, triangle},
                        {"ping-pong by name", "PingPong", triangle},
                        {"loop by name", "loop", sawtooth},
                        {"loop by enum", LoopType::loop, sawtooth}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto item = make("1");
        auto& r = receiver(item);
        item->set_local_scale({1, 1, 1});
        // No time is given, so the default of 1 s applies, which is the cycle length both expected
        // curves assume.
        tween::scale_to(item, {{"x", 1.5}, {"y", 1.5}, {"easetype", "linear"}, {"looptype", row.looptype},
                               {"oncomplete", "done"}});
        for (int f = 1; f <= 28; ++f) {  // 3.5 cycles of 1 s
            frames(1);
            EXPECT_NEAR(item->local_scale().x, 1 + 0.5 * row.expected(f * 0.125), 1e-5) << "frame " << f;
            EXPECT_EQ(item->local_scale().z, 1.0f);
        }
        EXPECT_EQ(r.calls, 0);  // loops never end
        EXPECT_EQ(running(), 1u);

        // A stop keeps the scale it has at that moment.
        Vec3 now = item->local_scale();
        // Ends the endless tween, and the five steps after it would show any further change.
        tween::stop(item);
        frames(5);
        EXPECT_EQ(item->local_scale(), now);
        engine.destroy(item);
    }
}

// Eight steps make one leg, so a full there-and-back takes sixteen.
TEST_F(Loops, EachPingPongLegRunsTheFullDurationWithItsEase) {
    auto item = make("playbtn");
    tween::scale_to(item, {{"x", 1.04}, {"y", 5.1}, {"islocal", true}, {"time", 1}, {"looptype", "pingpong"},
                           {"easetype", EaseType::easeOutCirc}});
    frames(4);
    const float half = tween::ease(EaseType::easeOutCirc, 0.5f);
    EXPECT_FLOAT_EQ(item->local_scale().y, 1 + 4.1f * half);
    EXPECT_FLOAT_EQ(item->local_scale().x, 1 + 0.04f * half);
    frames(4);
    EXPECT_FLOAT_EQ(item->local_scale().y, 5.1f);
    frames(4);  // half-way back
    // The way back retraces the same curve. The ease is about 0.866 at one half, so y is about
    // 4.55 here as on the way out; easing afresh from 5.1 down to 1 would give about 1.55.
    EXPECT_FLOAT_EQ(item->local_scale().y, 1 + 4.1f * half);
    frames(4);
    EXPECT_FLOAT_EQ(item->local_scale().y, 1.0f);
}

// A request of 360 turns at 160 degrees per second needs 810 s for one cycle, so the two seconds
// stepped here stay far from a restart and the angle is simply speed times time.
TEST_F(TweenTest, EndlessRotateByTurnsSteadilyAtItsSpeed) {
    struct Row {
        const char* name;
        int turns;
        int speed;
    };
    for (Row row : {Row{"rol_2", -360, 80}, Row{"rol_3", 360, 160}, Row{"rol_4", -360, 120}}) {
        SCOPED_TRACE(row.name);
        auto wheel = make(row.name);
        tween::rotate_by(wheel, {{"z", row.turns}, {"speed", row.speed}, {"looptype", LoopType::loop},
                                 {"easetype", EaseType::linear}});
        frames(60);
        const double sign = row.turns < 0 ? -1 : 1;
        EXPECT_NEAR(wheel->local_euler().z, sign * row.speed, 0.05);
        frames(60);
        EXPECT_NEAR(wheel->local_euler().z, sign * row.speed * 2, 0.05);
        EXPECT_EQ(wheel->local_euler().x, 0.0f);
        engine.destroy(wheel);
    }
}

TEST_F(TweenTest, ALoopStartsAgainFromItsStartEachCycle) {
    engine.set_delta_time(0.25f);
    auto fan = make("Fan1");
    fan->set_local_euler({0, 0, 10});
    tween::rotate_by(fan, {{"z", -180}, {"speed", 64800}, {"looptype", "loop"}, {"easetype", "linear"}});
    // 180 turns at 64800 deg/s: a cycle of 1 s.
    frames(2);
    EXPECT_FLOAT_EQ(fan->local_euler().z, 10 - 32400);
    // The fourth quarter closes the cycle, and the angle is back at exactly 10 instead of showing
    // the end value of 10 - 64800.
    frames(2);
    EXPECT_EQ(fan->local_euler().z, 10.0f);
    frames(1);
    EXPECT_FLOAT_EQ(fan->local_euler().z, 10 - 16200);
}

// The shake lasts 2 s, or sixteen steps. The first fifteen are checked against a shrinking bound,
// the last against the exact start angles.
TEST_F(Loops, ShakeStaysWithinItsAmountDecaysAndEndsOnTheStart) {
    auto name = make("name");
    name->set_local_euler({5, -3, 7});
    auto& r = receiver(name);
    tween::shake_rotation(name, {{"amount", Vec3{100, 100, 0}}, {"islocal", true}, {"time", 2},
                                 {"easetype", EaseType::easeOutCirc}, {"oncomplete", "done"}});
    bool moved = false;
    for (int f = 1; f < 16; ++f) {
        frames(1);
        Vec3 e = name->local_euler();
        // The bound shrinks as the ease rises: at f = 8 the ease is about 0.866, leaving roughly
        // 13.4 of the 100 degrees.
        const float left = 100 * (1 - tween::ease(EaseType::easeOutCirc, f / 16.0f));
        EXPECT_LE(std::abs(e.x - 5), left + 1e-3) << "frame " << f;
        EXPECT_LE(std::abs(e.y + 3), left + 1e-3) << "frame " << f;
        EXPECT_EQ(e.z, 7.0f);  // no amount on z
        // Without this flag a shake that left the object still would pass every bound above.
        if (e.x != 5 || e.y != -3) moved = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(r.calls, 0);
    frames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(name->local_euler(), (Vec3{5, -3, 7}));
}

TEST(ShakeRandomness, TheSameSeedShakesTheSameWay) {
    // The samples are returned by value because the engine and its object end with the call.
    auto run = [](uint32_t seed) {
        engine::EngineConfig cfg;
        cfg.seed = seed;
        engine::Engine e(cfg);
        auto obj = e.create_object("name");
        tween::shake_rotation(obj, {{"amount", Vec3{100, 100, 0}}, {"time", 2}});
        std::vector<float> xs;
        for (int i = 0; i < 20; ++i) {
            e.step();
            xs.push_back(obj->euler().x);
        }
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace tweentest
