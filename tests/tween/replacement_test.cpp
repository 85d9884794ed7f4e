// A request of the same kind replaces the running tween (without its message)
// unless it is identical, in which case it is dropped.
#include "tween_fixture.hpp"

namespace tweentest {
namespace {

using tween::EaseType;
using tween::LoopType;

// Sends second requests to objects whose tweens are still running and tells from the values, the
// messages and the number of running tweens whether the new one took over or was dropped. The
// tests pair a request with one of the same kind, an identical one, or one of another kind.
// Progress is driven by stepping the engine, with eight steps to the second in tests on this
// fixture. Where a drop must be proved, a second object gets the first request alone and serves as
// the yardstick.
class Replacement : public TweenTest {
protected:
    Replacement() { engine.set_delta_time(0.125f); }
};

// A one-second loop takes over a two-second scale at its half-way point, where x is about 0.2 +
// 0.8 * 0.866 = 0.89.
TEST_F(Replacement, IntroScaleIsTakenOverByALoopFromTheScaleReached) {
    auto name = make("name");
    name->set_local_scale({0.2f, 0.2f, 1});
    auto& r = receiver(name);
    tween::scale_to(name, {{"x", 1}, {"y", 1}, {"islocal", true}, {"time", 2}, {"easetype", EaseType::easeOutCirc},
                           {"oncomplete", "done"}});
    frames(8);  // 1 s of its 2 s
    const Vec3 reached = name->local_scale();
    // These two bounds prove that the first tween is really under way; at either end the takeover
    // would show nothing.
    ASSERT_GT(reached.x, 0.2f);
    ASSERT_LT(reached.x, 1.0f);

    tween::scale_to(name, {{"x", 1.1}, {"y", 1.1}, {"islocal", true}, {"time", 1}, {"looptype", "loop"},
                           {"easetype", EaseType::easeOutCirc}});
    frames(1);
    const float e = tween::ease(EaseType::easeOutCirc, 0.125f);
    // The new tween starts from the scale reached, not from 0.2 and not from the old target of 1.
    EXPECT_FLOAT_EQ(name->local_scale().x, reached.x + (1.1f - reached.x) * e);
    EXPECT_EQ(name->local_scale().z, 1.0f);
    frames(7);  // a cycle later it starts again from the scale it took over
    EXPECT_EQ(name->local_scale(), reached);
    // Five more cycles go well past the moment at which the first tween would have ended, so a
    // message from it would have been counted by now.
    frames(40);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(running(), 1u);
}

// Both requests are made before any step, so the first is replaced without having moved anything.
TEST_F(TweenTest, TheSecondOfTwoScalesInOneCallReplacesTheFirst) {
    auto wall = make("6");
    wall->set_local_scale({1, 0, 1});
    auto& r = receiver(wall);
    // The speed is 3 / 60 = 0.05 per second at the fixture's 60 frames per second.
    auto scale = [&](double y, const char* message) {
        tween::scale_to(wall, {{"y", y}, {"islocal", true}, {"easetype", "linear"},
                               {"speed", 3 * engine.delta_time()}, {"oncomplete", message}});
    };
    scale(0.14, "other");
    scale(0.55, "done");
    // The wait ends on either message. Had the first scale survived, "other" would come after 0.14
    // / 0.05 = 2.8 s, near frame 168, and the count below would fail.
    int n = frames_until([&] { return r.calls > 0; });
    EXPECT_NEAR(n, 660, 1);  // 0.55 at 0.05/s
    EXPECT_EQ(wall->local_scale().y, 0.55f);
    frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"6.done"}));
}

TEST_F(TweenTest, AMoveReplacedMidwaySendsOnlyTheSecondMessage) {
    auto loader4 = make("loader4", {6.6f, -1.4f, 0});
    receiver(loader4);
    // Both trips send the same message, so the journal tells them apart by count alone.
    auto trip = [&](double x) {
        tween::move_to(loader4, {{"x", x}, {"y", -1.4}, {"islocal", true}, {"speed", 3}, {"easetype", "linear"},
                                 {"oncomplete", "done"}, {"oncompletetarget", loader4}});
    };
    trip(-4.8);  // needs 3.8 s
    // Three seconds at speed 3 cover 9 of the 11.4 units: 6.6 - 9 = -2.4.
    frames(180);
    EXPECT_NEAR(loader4->local_position().x, -2.4, 0.02);
    trip(6.8);
    int n = frames_until([&] { return !journal.empty(); });
    EXPECT_NEAR(n, 184, 2);  // 9.2 units back at speed 3
    EXPECT_EQ(loader4->local_position().x, 6.8f);
    EXPECT_EQ(loader4->local_position().y, -1.4f);
    // Long enough for a late message of the abandoned trip to show up in the journal.
    frames(200);
    EXPECT_EQ(journal, (std::vector<std::string>{"loader4.done"}));
}

// The rows differ from the base request in spelling, order or content. Spelling and order must not
// matter, while any difference in content must restart the tween.
TEST_F(Replacement, IdenticalRequestsAreDroppedOthersReplace) {
    auto a = make("a");
    auto b = make("b");
    // Builds a fresh argument list on every call, so identity has to rest on the contents of the
    // requests.
    auto base = [&] {
        return tween::Args{{"x", 10}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "done"},
                           {"oncompletetarget", a}};
    };
    // Takes the list by value and changes the copy: a key already present gets the new value,
    // another is appended. Keys are compared exactly here, so the rows spell them as base() does.
    auto with = [&](tween::Args args, tween::Arg extra) {
        for (auto& arg : args)
            if (arg.key == extra.key) {
                arg.value = extra.value;
                return args;
            }
        args.push_back(extra);
        return args;
    };
    struct Row {
        const char* what;
        tween::Args first, second;
        bool identical;
        // The first request has covered 5 of its 10 units after four steps. A replacement then
        // runs from 5 to 10, and four steps of it reach 7.5; with a target of 10.5 it is 5 + 5.5 /
        // 2 = 7.75.
        float replaced_x = 7.5f;  // half of a new 1 s tween from x 5
    };
    // The "islocal" false row repeats the default in words, yet still counts as a different
    // request. The easeOutExpo row stands at 1 - 1/32 of the remaining 5 units after half a
    // second.
    const Row rows[] = {
        {"the same request", base(), base(), true},
        {"keys in other case, numbers of other widths, ease by enum",
         base(),
         {{"X", 10.0}, {"TIME", 1.0f}, {"EaseType", EaseType::linear}, {"onComplete", "done"},
          {"onCompleteTarget", engine.find("a")}},
         true},
        {"keys in another order", base(),
         {{"oncompletetarget", a}, {"oncomplete", "done"}, {"easetype", "LINEAR"}, {"time", 1}, {"x", 10}}, true},
        {"loop type by name and by number", with(base(), {"looptype", "pingpong"}), with(base(), {"looptype", 2}),
         true},
        {"another value", base(), with(base(), {"x", 10.5}), false, 7.75f},
        {"a further key", base(), with(base(), {"islocal", false}), false},
        {"another message", base(), with(base(), {"oncomplete", "other"}), false},
        {"another message target", base(), with(base(), {"oncompletetarget", b}), false},
        {"another ease", base(), with(base(), {"easetype", "easeOutExpo"}), false, 5 + 5 * (1 - 1 / 32.0f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto obj = make("o");
        auto control = make("control");
        tween::move_to(obj, row.first);
        // The control gets no second request, so after eight steps it shows where an undisturbed
        // first request stands.
        tween::move_to(control, row.first);
        frames(4);
        ASSERT_FLOAT_EQ(obj->position().x, 5.0f);
        tween::move_to(obj, row.second);
        frames(4);
        // Dropped: it runs on as the first request; replaced: it starts again from x 5.
        if (row.identical)
            EXPECT_EQ(obj->position().x, control->position().x);
        else
            EXPECT_FLOAT_EQ(obj->position().x, row.replaced_x);
        engine.destroy(obj);
        engine.destroy(control);
    }
}

// 90 turns at 100 degrees per second take 324 s, so the wheels are still spinning at every press.
TEST_F(Replacement, IdenticalWheelSpinsAreDroppedWhileTheySpin) {
    auto w1 = make("w1");
    auto w2 = make("w2");  // spun once, for comparison
    tween::rotate_by(w1, {{"z", 90}, {"speed", 100}});
    tween::rotate_by(w2, {{"z", 90}, {"speed", 100}});
    for (int press = 0; press < 3; ++press) {
        frames(10);
        // The same request in other spelling. If it restarted the tween, the default ease-out
        // would begin afresh and w1 would no longer match w2.
        tween::rotate_by(w1, {{"Z", 90.0}, {"SPEED", 100.0f}});
    }
    frames(10);
    EXPECT_EQ(w1->local_euler(), w2->local_euler());
    EXPECT_GT(w1->local_euler().z, 0.0f);
    EXPECT_EQ(running(), 2u);

    // A spin the other way replaces it.
    tween::rotate_by(w1, {{"z", -90}, {"speed", 100}});
    // Ten steps of the reversed spin are enough for w1 to fall behind w2, and the count stays at
    // one tween for each wheel.
    frames(10);
    EXPECT_LT(w1->local_euler().z, w2->local_euler().z);
    EXPECT_EQ(running(), 2u);
}

// One object carries a move, a scale, a rotate-to and a rotate-by at once. The last two both
// change the rotation, on x and on z, and both must arrive at their own end value.
TEST_F(Replacement, KindsAreSeparate) {
    auto obj = make("front");
    auto& r = receiver(obj);
    tween::move_to(obj, {{"x", 3.86}, {"islocal", true}, {"oncomplete", "done"}});
    tween::scale_to(obj, {{"y", 2}, {"oncomplete", "done"}});
    tween::rotate_to(obj, {{"x", 40.159}, {"islocal", true}, {"oncomplete", "done"}});
    tween::rotate_by(obj, {{"z", 1}, {"oncomplete", "done"}});
    EXPECT_EQ(running(), 4u);
    frames(8);
    EXPECT_EQ(r.calls, 4);
    EXPECT_EQ(obj->local_position().x, 3.86f);
    EXPECT_EQ(obj->local_scale().y, 2.0f);
    EXPECT_EQ(obj->local_euler().x, 40.159f);
    EXPECT_EQ(obj->local_euler().z, 360.0f);
}

TEST_F(Replacement, AnEndedTweenIsNotReplacedByAMessageOfTheSameStep) {
    // Two tweens end in one step; the first message stops the second's object and
    // requests a move on it: the second tween has ended, so its message still goes out.
    auto first = make("first");
    auto second = make("second");
    auto& r1 = receiver(first);
    receiver(second);
    // The hook runs inside the step that ends both tweens, before the second message has gone out.
    r1.on_done = [&] {
        tween::stop(second);
        tween::move_to(second, {{"x", 1}, {"time", 1}});
    };
    tween::move_to(first, {{"x", 1}, {"oncomplete", "done"}});
    tween::move_to(second, {{"x", 2}, {"oncomplete", "done"}});
    frames(8);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.done", "second.done"}));
    // The value is that of the ended tween. The move requested in the hook has not advanced yet,
    // and it is the one still counted as running.
    EXPECT_EQ(second->position().x, 2.0f);
    EXPECT_EQ(running(), 1u);
}

}  // namespace
}  // namespace tweentest
