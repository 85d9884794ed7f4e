// How a request's keys and values are read: any case, names or enum values,
// and a warning (never a crash) for what cannot be used.
#include <cmath>

#include "tween_fixture.hpp"

namespace tweentest {
namespace {

using tween::EaseType;

class Keys : public TweenTest {
protected:
    Keys() { engine.set_delta_time(0.125f); }
};

TEST_F(Keys, EaseByNameInAnyCaseByEnumOrByNumber) {
    const tween::Value given[] = {"easeInCirc", "EASEINCIRC", "easeincirc", EaseType::easeInCirc,
                                  static_cast<int>(EaseType::easeInCirc)};
    const float want = 8 * tween::ease(EaseType::easeInCirc, 0.5f);
    for (const tween::Value& ease : given) {
        auto obj = make("play-botton");
        tween::move_to(obj, {{"x", 8}, {"time", 1}, {"easetype", ease}});
        frames(4);
        EXPECT_FLOAT_EQ(obj->position().x, want);
        engine.destroy(obj);
    }
    EXPECT_EQ(engine.log().count("warning"), 0u);
}

TEST_F(Keys, UnusableKeysAreIgnoredWithAWarning) {
    auto obj = make("o", {0, 1, 0});
    auto& r = receiver(obj);
    tween::move_to(obj, {{"x", 3},
                         {"delay", 1},               // unknown key
                         {"y", "high"},              // text for a number
                         {"easetype", "wobbly"},     // unknown ease
                         {"looptype", 7},            // no such loop type
                         {"speed", 0},               // no usable speed
                         {"oncomplete", 5},          // a number for a method name
                         {"oncompletetarget", "o"},  // a name for an object
                         {"oncomplete", "done"}});
    EXPECT_EQ(engine.log().count("warning"), 7u);
    // What is left: x 3 in the default 1 s with the default ease, once, with its message.
    frames(4);
    EXPECT_NEAR(obj->position().x, 3 * (1 - 1.0 / 32), 1e-5);
    frames(4);
    EXPECT_EQ(obj->position(), (Vec3{3, 1, 0}));
    EXPECT_EQ(r.calls, 1);
}

TEST_F(Keys, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i <= static_cast<int>(EaseType::punch); ++i) {
        auto e = static_cast<EaseType>(i);
        EXPECT_EQ(tween::ease(e, 0.0f), 0.0f) << i;
        EXPECT_EQ(tween::ease(e, 1.0f), 1.0f) << i;
        EXPECT_TRUE(std::isfinite(tween::ease(e, 0.37f))) << i;
        // Near the ends the curves join their end values.
        EXPECT_NEAR(tween::ease(e, 1e-4f), 0.0f, 0.05f) << i;
        EXPECT_NEAR(tween::ease(e, 1 - 1e-4f), 1.0f, 0.05f) << i;
    }
    EXPECT_EQ(tween::ease(EaseType::linear, 0.25f), 0.25f);
    EXPECT_NEAR(tween::ease(EaseType::easeOutExpo, 0.5f), 1 - 1.0 / 32, 1e-6);
}

}  // namespace
}  // namespace tweentest
