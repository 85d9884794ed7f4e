// Exact ends: every once-tween lands bit-exactly on the float of its target and
// sends its message in the frame it lands, under every ease.
#include <cmath>
#include <optional>

#include "tween_fixture.hpp"

namespace tweentest {
namespace {

using tween::EaseType;

// Runs tweens from awkward start values to awkward targets and compares the final float bit by
// bit. The parameterised fixture Arrival takes one ease per instance and repeats the table for
// five operations, by time and by speed. Its run method builds a parent and child, starts the
// tween, and reads the driven axis inside the completion message, right after it, and three frames
// later. Two further tests cover the number types a target may be given in and the world position
// under an unmoved parent. Tests destroy or drop their own objects, while the engine comes from
// the shared fixture.
struct Row {
    double start;
    double target;  // given as a double, as game code writes it
};

// Awkward pairs: for several of them start + (target - start) * 1.0f is not float(target).
const Row rows[] = {{-2.4, -14.12}, {-2.4, 9.44}, {17.87, -4.18}, {1.7, 36.17}, {3.3, 0.55}, {0.0, -14.12}};

TEST(ArrivalRows, NaiveInterpolationMissesSomeTargets) {
    int misses = 0;
    for (const Row& r : rows) {
        // Reading a volatile forces the multiplication to happen at run time, so the compiler
        // cannot simplify the expression.
        volatile float one = 1.0f;
        float a = static_cast<float>(r.start), b = static_cast<float>(r.target);
        // The difference is rounded to float and the sum is rounded again, so the result can end
        // up beside b. The row from 0.0 cannot miss, because b - 0 is b itself.
        if (a + (b - a) * one != b) ++misses;
    }
    EXPECT_GE(misses, 3);  // keeps the table below meaningful
}

enum class Op { move_local, move_world, scale, rotate_local, rotate_world };

// Parameter: an EaseType value, or -1 for a request without "easetype" (the default ease).
class Arrival : public TweenTest, public ::testing::WithParamInterface<int> {
protected:
    // Gives no value for the default case, so that run leaves the "easetype" argument out instead
    // of passing a made-up one.
    std::optional<EaseType> ease() const {
        if (GetParam() < 0) return std::nullopt;
        return static_cast<EaseType>(GetParam());
    }

    // Returns the one axis that run animates for the operation, y for moves and scale and z for
    // rotations, in the space the target is given in.
    float read(const Ref<SceneObject>& o, Op op) {
        switch (op) {
            case Op::move_local: return o->local_position().y;
            case Op::move_world: return o->position().y;
            case Op::scale: return o->local_scale().y;
            case Op::rotate_local: return o->local_euler().z;
            case Op::rotate_world: return o->euler().z;
        }
        return 0;
    }

    // Plays one tween from start to finish and checks its end. It must return void, because
    // ASSERT_LE leaves the function with a plain return.
    void run(Op op, const Row& row, bool by_speed) {
        // The parent sits at the origin with identity rotation and unit scale.
        auto holder = make("holder");
        auto obj = make("piece", {}, holder);
        float start = static_cast<float>(row.start);
        // World operations are also set up through local values, which is the same here since the
        // parent changes nothing. The 0.5 and 2 on the other axes are compared again at the end.
        switch (op) {
            case Op::move_local:
            case Op::move_world: obj->set_local_position({0.5f, start, 2}); break;
            case Op::scale: obj->set_local_scale({1, start, 1}); break;
            case Op::rotate_local:
            case Op::rotate_world: obj->set_local_euler({0, 0, start}); break;
        }
        // The target is passed on as a double, so narrowing it to float is left to the tween code
        // under test.
        tween::Args args{{op == Op::scale || op == Op::move_local || op == Op::move_world ? "y" : "z", row.target},
                         {"oncomplete", "done"}};
        // Only the two local operations carry "islocal"; the world ones leave it out, and scale
        // has no such choice.
        if (op == Op::move_local || op == Op::rotate_local) args.push_back({"islocal", true});
        if (by_speed)
            args.push_back({"speed", 7});
        else
            args.push_back({"time", 0.5});
        if (ease()) args.push_back({"easetype", *ease()});

        auto& r = receiver(obj);
        // NAN cannot have the same bits as a target, so a value that was never filled in fails the
        // comparison.
        float at_message = NAN;
        r.on_done = [&] { at_message = read(obj, op); };
        switch (op) {
            case Op::move_local:
            case Op::move_world: tween::move_to(obj, args); break;
            case Op::scale: tween::scale_to(obj, args); break;
            case Op::rotate_local:
            case Op::rotate_world: tween::rotate_to(obj, args); break;
        }
        int n = frames_until([&] { return r.calls > 0; }, 2000);
        ASSERT_LE(n, 2000) << "no completion message";
        const float want = static_cast<float>(row.target);
        EXPECT_TRUE(same_bits(at_message, want)) << at_message << " != " << want;
        EXPECT_TRUE(same_bits(read(obj, op), want));
        // Further frames would reveal a tween that moves on after landing or sends its message
        // twice.
        frames(3);
        EXPECT_EQ(r.calls, 1);
        EXPECT_TRUE(same_bits(read(obj, op), want));
        if (op == Op::move_local || op == Op::move_world) {
            // Axes not given stay as they were.
            EXPECT_EQ(obj->local_position().x, 0.5f);
            EXPECT_EQ(obj->local_position().z, 2.0f);
        }
        // Destroying the parent takes the child with it, so the many runs of one test do not pile
        // up objects.
        engine.destroy(holder);
    }
};

TEST_P(Arrival, LandsExactlyOnTheFloatTarget) {
    // Five operations, six rows and two ways of timing make 60 tweens for each ease.
    for (Op op : {Op::move_local, Op::move_world, Op::scale, Op::rotate_local, Op::rotate_world})
        for (const Row& row : rows)
            for (bool by_speed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " from " << row.start << " to "
                                                << row.target << (by_speed ? " by speed" : " by time"));
                run(op, row, by_speed);
            }
}

// The end of Range is exclusive, so the + 1 brings punch in. The start at -1 adds the run without
// an ease.
INSTANTIATE_TEST_SUITE_P(EveryEase, Arrival, ::testing::Range(-1, static_cast<int>(EaseType::punch) + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names may not contain a minus sign, so -1 gets a word.
                             return info.param < 0 ? std::string("default") : "ease" + std::to_string(info.param);
                         });

TEST_F(TweenTest, NumbersOfAnyWidthEndOnTheFloatOfTheSameDigits) {
    struct Given {
        tween::Value value;
        float want;
    };
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and it rounds to 16777216.
    // The other rows give the same digits in different types.
    const Given given[] = {{-12, -12.0f},          {7L, 7.0f},       {9.44f, 9.44f},        {9.44, 9.44f},
                           {-14.12, -14.12f},      {3u, 3.0f},       {2LL, 2.0f},           {0.1, 0.1f},
                           {16777217.0, 16777216.0f}};
    for (const Given& g : given) {
        auto obj = make("n");
        tween::move_to(obj, {{"x", g.value}, {"islocal", true}, {"time", 0.1}, {"easetype", "linear"}});
        frames_until([&] { return running() == 0; }, 100);
        EXPECT_TRUE(same_bits(obj->local_position().x, g.want)) << obj->local_position().x;
        engine.destroy(obj);
    }
}

TEST_F(TweenTest, WorldMoveUnderAnIdentityParentIsExactInBothSpaces) {
    auto parent = make("holder");
    auto bg1 = make("bg1", {3, 1, 0}, parent);
    tween::move_to(bg1, {{"x", -19.09}, {"islocal", true}, {"speed", 2}, {"easetype", "linear"}});
    frames_until([&] { return running() == 0; });
    EXPECT_EQ(bg1->local_position().x, -19.09f);
    // The parent stands at the origin, so converting to world space adds zero and must not disturb
    // the last bit.
    EXPECT_EQ(bg1->position().x, -19.09f);
}

}  // namespace
}  // namespace tweentest
