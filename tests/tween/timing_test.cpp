// Durations (from "time", from "speed", the default), the defaults of a request,
// when a request takes effect and what stop does within a frame.
#include <cmath>

#include "tween_fixture.hpp"

namespace tweentest {
namespace {

using tween::EaseType;

// Frame time 1/8 s: every sum of frame times is exact, so frame counts are exact.
class Timed : public TweenTest {
protected:
    Timed() { engine.set_delta_time(0.125f); }
};

// One case of the duration table. The callbacks take the object as an argument so that the test
// can run a case twice, on two fresh objects: once to count steps to the end and once to read the
// value half-way.
struct DurationRow {
    const char* what;
    std::function<void(const Ref<SceneObject>&)> setup;
    std::function<void(const Ref<SceneObject>&)> request;
    std::function<float(const Ref<SceneObject>&)> read;  // the value that moves
    int frames;                                          // steps until it ends
    float halfway;                                       // the value after half of them (linear)
};

// The expected step count is the duration in seconds times eight, so most rows, lasting 2 s, need
// sixteen steps.
TEST_F(Timed, DurationFromSpeedTimeOrDefault) {
    // Linear easing makes the half-way value the plain midpoint of start and end.
    auto lin = tween::Arg{"easetype", EaseType::linear};
    auto x = [](const Ref<SceneObject>& o) { return o->local_position().x; };
    auto z_rot = [](const Ref<SceneObject>& o) { return o->local_euler().z; };
    // For moves, scales and rotate-to, speed applies to the combined change over the axes: a move
    // by (3, 4, 0) is 5 units, and 5 / 2.5 = 2 s. The scale row changes by (0, 1.5, 2), which is
    // 2.5, and turning by 30 and 40 degrees counts as 50. For rotate-by the turns become degrees
    // first: 2 turns are 720 degrees, at 360 per second 2 s. The 350 to 10 row climbs through 360,
    // not back through 180.
    const DurationRow rows[] = {
        {"move, 3D distance 5 at speed 2.5", [](auto&) {},
         [&](auto& o) { tween::move_to(o, {{"x", 3}, {"y", 4}, {"islocal", true}, {"speed", 2.5}, lin}); }, x, 16,
         1.5f},
        {"world move, distance 3 at speed 1.5", [](auto&) {},
         [&](auto& o) { tween::move_to(o, {{"x", 1}, {"y", 2}, {"z", 2}, {"speed", 1.5}, lin}); }, x, 16, 0.5f},
        {"rotate-to, 90 degrees at 45/s", [](auto&) {},
         [&](auto& o) { tween::rotate_to(o, {{"z", 90}, {"speed", 45}, lin}); }, z_rot, 16, 45.0f},
        {"rotate-to goes the short way: 350 to 10 is 20 degrees", [](auto& o) { o->set_local_euler({0, 0, 350}); },
         [&](auto& o) { tween::rotate_to(o, {{"z", 10}, {"speed", 10}, {"islocal", true}, lin}); }, z_rot, 16,
         360.0f},
        {"rotate-to over three axes, 50 degrees at 25/s", [](auto&) {},
         [&](auto& o) { tween::rotate_to(o, {{"x", 30}, {"y", 40}, {"speed", 25}, lin}); },
         [](auto& o) { return o->local_euler().y; }, 16, 20.0f},
        {"rotate-by, 2 turns at 360/s", [](auto&) {},
         [&](auto& o) { tween::rotate_by(o, {{"z", 2}, {"speed", 360}, lin}); }, z_rot, 16, 360.0f},
        {"rotate-by, -1 turn at 180/s", [](auto& o) { o->set_local_euler({0, 0, 15}); },
         [&](auto& o) { tween::rotate_by(o, {{"z", -1}, {"speed", 180}, lin}); }, z_rot, 16, -165.0f},
        {"scale, 3D change 2.5 at 1.25/s", [](auto&) {},
         [&](auto& o) { tween::scale_to(o, {{"scale", Vec3{1, 2.5f, 3}}, {"speed", 1.25}, lin}); },
         [](auto& o) { return o->local_scale().z; }, 16, 2.0f},
        {"time 2", [](auto&) {}, [&](auto& o) { tween::move_to(o, {{"x", 8}, {"time", 2}, lin}); }, x, 16, 4.0f},
        {"neither speed nor time: 1 s", [](auto&) {}, [&](auto& o) { tween::move_to(o, {{"x", 8}, lin}); }, x, 8,
         4.0f},
        {"speed over zero distance ends in the first step", [](auto& o) { o->set_local_position({5, 0, 0}); },
         [&](auto& o) { tween::move_to(o, {{"x", 5}, {"speed", 3}, lin}); }, x, 1, 5.0f},
    };
    for (const DurationRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto obj = make("o");
        row.setup(obj);
        row.request(obj);
        // A tween that does not end within 100 steps gives 101, which fails the comparison instead
        // of hanging the test.
        int n = frames_until([&] { return running() == 0; }, 100);
        EXPECT_EQ(n, row.frames);

        // The first object is already at its end, so the half-way value needs a new one with the
        // same setup.
        auto again = make("again");
        row.setup(again);
        row.request(again);
        frames(row.frames / 2);
        // The zero-distance row lasts a single step; half of that is no step at all, so there is
        // nothing to read.
        if (row.frames > 1) {
            EXPECT_FLOAT_EQ(row.read(again), row.halfway);
        }
        engine.destroy(obj);
        engine.destroy(again);
        // The second tween was only half done when its object was destroyed. This step comes
        // before the next row, whose wait for running() to reach 0 must count that row's tween
        // alone.
        frames(1);
    }
}

TEST_F(TweenTest, ScaleSpeedFromTheFrameTime) {
    // Speed 3 x frame time: 0.05/s at 60 fps (0.55 takes 11 s), twice that at 30 fps.
    struct Row {
        float fps;
        double seconds;
    };
    for (Row row : {Row{60, 11.0}, Row{30, 5.5}}) {
        SCOPED_TRACE(row.fps);
        // Has to come before the request, because the speed below is computed from the frame time
        // at that moment.
        engine.set_delta_time(1.0f / row.fps);
        auto wall = make("6");
        wall->set_local_scale({1, 0, 1});
        tween::scale_to(wall, {{"y", 0.55}, {"islocal", true}, {"easetype", "linear"},
                               {"speed", 3 * engine.delta_time()}});
        int n = frames_until([&] { return running() == 0; });
        // That is 660 frames at 60 fps and 165 at 30 fps, with one frame allowed for rounding.
        EXPECT_NEAR(n, row.seconds * row.fps, 1.0);
        EXPECT_EQ(wall->local_scale().y, 0.55f);
        engine.destroy(wall);
    }
}

TEST_F(Timed, DefaultsOfARequest) {
    // No "easetype": exponential ease-out; no "islocal": world; no "looptype": once; 1 s.
    auto parent = make("parent", {10, 0, 0});
    // The child sits at world x 10 with local x 0, so a target of 20 tells world from local: read
    // as local, it would end at world x 30.
    auto obj = make("child", {0, 0, 0}, parent);
    auto& r = receiver(obj);
    tween::move_to(obj, {{"x", 20}, {"oncomplete", "done"}});
    frames(4);
    // After half a second the exponential ease-out has covered 1 - 1/32 of the way: 10 + 9.6875 =
    // 19.6875.
    EXPECT_NEAR(obj->position().x, 10 + 10 * (1 - std::pow(2.0, -5.0)), 1e-4);
    // Seven steps are 0.875 s, one short of the end, so no message may have been sent yet.
    frames(3);
    EXPECT_EQ(r.calls, 0);
    frames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(obj->position().x, 20.0f);
    EXPECT_EQ(obj->local_position().x, 10.0f);
    // More than another full second: a tween that looped by default would send its message again
    // or move on.
    frames(10);
    EXPECT_EQ(r.calls, 1);
}

// The arm is turned by 30 degrees, which separates world angles from local ones for its three
// children.
TEST_F(Timed, TurnsAreWorldUnlessLocalAndTurnsByAreAboutOwnAxes) {
    auto arm = make("arm");
    arm->set_local_euler({0, 0, 30});
    auto world = make("world", {}, arm);
    auto local = make("local", {}, arm);
    auto wheel = make("wheel", {}, arm);
    wheel->set_local_euler({0, 0, 5});
    tween::rotate_to(world, {{"z", 90}, {"speed", 50}});
    tween::rotate_to(local, {{"z", 90}, {"speed", 50}, {"islocal", true}});
    tween::rotate_by(wheel, {{"z", 1}, {"speed", 360}});
    // The longest of the three, 90 degrees at 50 per second, takes 1.8 s; the limit of 200 steps
    // leaves ample room.
    frames_until([&] { return running() == 0; }, 200);
    EXPECT_NEAR(world->euler().z, 90, 1e-3);
    // A world angle of 90 under a parent at 30 leaves 60 in local terms.
    EXPECT_NEAR(world->local_euler().z, 60, 1e-3);
    EXPECT_EQ(local->local_euler().z, 90.0f);
    // A turn by an amount adds to the start, 5 + 360, and the sum is not wrapped back to 5.
    EXPECT_EQ(wheel->local_euler().z, 365.0f);
}

// Axes that a request does not name keep their scale, as x and z of b do here.
TEST_F(Timed, ScaleTakesAVectorOrSomeAxes) {
    auto a = make("a");
    auto b = make("b");
    b->set_local_scale({2, 3, 4});
    tween::scale_to(a, {{"scale", Vec3{1.5f, 0.25f, 9.44f}}});
    tween::scale_to(b, {{"Y", 0.55}});
    frames(8);
    EXPECT_EQ(a->local_scale(), (Vec3{1.5f, 0.25f, 9.44f}));
    EXPECT_EQ(b->local_scale(), (Vec3{2, 0.55f, 4}));
}

// Even a request with zero time and nowhere to go waits for the next step before it writes a value
// or sends its message. Callers can therefore finish their own work after the call without being
// interrupted by a completion.
TEST_F(Timed, ARequestNeverActsInsideTheCall) {
    auto obj = make("o", {5, 0, 0});
    auto& r = receiver(obj);
    tween::move_to(obj, {{"x", 5}, {"time", 0}, {"oncomplete", "done"}});
    // This one has a distance to cover, so a value written inside the call would show at once.
    tween::move_to(make("other"), {{"x", 1}, {"time", 0}});
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(running(), 2u);
    EXPECT_EQ(engine.find("other")->position().x, 0.0f);
    frames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(engine.find("other")->position().x, 1.0f);
}

TEST_F(Timed, StartValuesAreReadAtTheFirstStep) {
    // A snap: the piece is re-parented right after the request, and the local move starts from there.
    auto zone = make("zone", {10, 0, 0});
    auto piece = make("piece", {2, 0, 0});
    tween::move_to(piece, {{"x", 5}, {"islocal", true}, {"time", 1}, {"easetype", "linear"}});
    piece->set_parent(zone);
    // Re-parenting keeps the world position: world x 2 under a parent at 10 is local -8.
    ASSERT_EQ(piece->local_position().x, -8.0f);
    frames(1);
    // One eighth of the 13 units from -8 to 5 gives -6.375. A start value read at the time of the
    // request would have been 2.
    EXPECT_FLOAT_EQ(piece->local_position().x, -8 + 13 * 0.125f);
    frames(7);
    EXPECT_EQ(piece->local_position().x, 5.0f);
}

// The hook requests the way back while the step that ended the first move is still in progress.
TEST_F(Timed, ARequestFromACompletionMessageStartsInTheNextStep) {
    auto obj = make("o");
    auto& r = receiver(obj);
    r.on_done = [&] {
        // Sends "other" rather than "done"; with "done" the hook would run again at the end of
        // this move and request another.
        tween::move_to(obj, {{"x", 0}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "other"}});
    };
    tween::move_to(obj, {{"x", 4}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "done"}});
    frames(8);
    ASSERT_EQ(journal, (std::vector<std::string>{"o.done"}));
    // The object rests on its target for this frame, since the new move gets no share of the step
    // that created it.
    EXPECT_EQ(obj->position().x, 4.0f);
    frames(1);
    // One eighth of the way back from 4 to 0 has passed.
    EXPECT_FLOAT_EQ(obj->position().x, 3.5f);
    frames(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.done", "o.other"}));
    EXPECT_EQ(obj->position().x, 0.0f);
}

// The truck already stands at its target, so the drive lasts no distance and ends in the first
// step after the press.
TEST_F(Timed, ZeroLengthDriveStopsTheSpinsRequestedAfterIt) {
    // A press at a stop re-issues the drive (no movement) and then the wheel spins;
    // the drive's message must still find the spins and stop them.
    auto truck = make("cenet", {9.44f, -0.72f, 0});
    auto w1 = make("w1", {-1.2f, -0.9f, 0}, truck);
    auto w2 = make("w2", {1.2f, -0.9f, 0}, truck);
    auto& r = receiver(truck);
    // Stops the wheels by hand because stopping an object leaves the tweens of its children
    // running.
    r.on_done = [&] {
        tween::stop(truck);
        tween::stop(w1);
        tween::stop(w2);
    };
    // The drive is requested before the spins, and all three wait for the same step. The order
    // matters to the test: the drive's message must reach spins that were requested later than the
    // drive.
    auto press = [&] {
        tween::move_to(truck, {{"x", 9.44}, {"islocal", true}, {"speed", 3}, {"easetype", "linear"},
                               {"oncomplete", "done"}, {"oncompletetarget", truck}});
        tween::rotate_by(w1, {{"z", 90}, {"speed", 100}});
        tween::rotate_by(w2, {{"z", 90}, {"speed", 100}});
    };
    press();
    EXPECT_EQ(r.calls, 0);
    frames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(running(), 0u);
    // Taken after the stop, so the thirty steps that follow would reveal a spin that had survived
    // it.
    Vec3 rest = w1->local_euler();
    frames(30);
    EXPECT_EQ(w1->local_euler(), rest);
    EXPECT_EQ(truck->local_position().x, 9.44f);
    // The same again: nothing is left running that would drop the new requests as identical.
    press();
    frames(1);
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(running(), 0u);
}

// Covers three moments for a stop: before the first step, between two requests of the same frame,
// and in the middle of a run.
TEST_F(Timed, StopWithinAFrame) {
    auto obj = make("o");
    auto child = make("child", {}, obj);
    auto& r = receiver(obj);

    // Requests made earlier in the frame end with the stop; no message.
    tween::move_to(obj, {{"x", 4}, {"oncomplete", "done"}});
    tween::scale_to(obj, {{"x", 4}, {"oncomplete", "done"}});
    tween::stop(obj);
    // Longer than the default 1 s, so requests that had survived the stop would have finished and
    // sent their messages.
    frames(10);
    EXPECT_EQ(obj->position().x, 0.0f);
    EXPECT_EQ(obj->local_scale().x, 1.0f);
    EXPECT_EQ(r.calls, 0);

    // A request after the stop in the same call is unaffected; children keep theirs.
    tween::move_to(obj, {{"x", 8}, {"time", 1}, {"easetype", "linear"}});
    tween::move_to(child, {{"y", 2}, {"islocal", true}, {"time", 1}, {"easetype", "linear"}});
    tween::stop(obj);
    tween::move_to(obj, {{"x", 4}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "done"}});
    frames(4);
    // Half of the way to 4. The earlier request for 8 would have reached 4 by now.
    EXPECT_FLOAT_EQ(obj->position().x, 2.0f);
    EXPECT_FLOAT_EQ(child->local_position().y, 1.0f);

    // Mid-way: values stay where they stand.
    tween::stop(obj);
    // The child needs four more steps to reach 2, while the stopped parent must stay at 2 and send
    // nothing.
    frames(8);
    EXPECT_FLOAT_EQ(obj->position().x, 2.0f);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(child->local_position().y, 2.0f);
}

// A reference can lack an object in three ways: the object was destroyed, the reference was never
// set, or a search by name found nothing. The five tween requests and stop must all throw the same
// exception for each of them.
TEST_F(TweenTest, MissingTargetsThrowMissing) {
    auto gone = make("gone");
    engine.destroy(gone);
    Ref<SceneObject> empty;
    auto missing = engine.find("nothing here");
    for (const Ref<SceneObject>* ref : {&gone, &empty, &missing}) {
        EXPECT_THROW(tween::move_to(*ref, {{"x", 1}}), engine::Missing);
        EXPECT_THROW(tween::scale_to(*ref, {{"x", 1}}), engine::Missing);
        EXPECT_THROW(tween::rotate_to(*ref, {{"z", 1}}), engine::Missing);
        EXPECT_THROW(tween::rotate_by(*ref, {{"z", 1}}), engine::Missing);
        EXPECT_THROW(tween::shake_rotation(*ref, {{"amount", Vec3{1, 1, 1}}}), engine::Missing);
        EXPECT_THROW(tween::stop(*ref), engine::Missing);
    }
}

}  // namespace
}  // namespace tweentest
