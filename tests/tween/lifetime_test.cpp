// Completion messages and who receives them; tweens that end with their object.
#include <filesystem>
#include <fstream>

#include "tween_fixture.hpp"

namespace tweentest {
namespace {

// Steps tweens through frames and checks who gets their completion messages and what stops them
// early. Receivers write to a shared journal in the order they are called; the tests compare it
// with the engine's error count and with the number of running tweens. Messages uses steps of an
// eighth of a second, so eight frames make one second, and SceneSwitch brings its own engine
// configuration with a scene to load.
class Messages : public TweenTest {
protected:
    // 0.125 is exact in binary, so eight steps add up to exactly 1 with no rounding drift.
    Messages() { engine.set_delta_time(0.125f); }
};

TEST_F(Messages, EveryComponentWithTheMethodRunsItEachUnderItsOwnGuard) {
    auto truck = make("cenet");
    auto& first = receiver(truck);
    auto& bystander = truck->add<Bystander>();
    auto& failing = receiver(truck);
    auto& last = receiver(truck);
    // Using the result of a failed lookup raises an error inside the message. It is logged once,
    // and the receiver added after this one must still be called.
    failing.on_done = [&] { (void)engine.find("no such object")->name(); };
    tween::move_to(truck, {{"x", 1}, {"oncomplete", "done"}});
    frames(8);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(bystander.calls, 0);
    EXPECT_EQ(engine.log().count("error"), 1u);
    EXPECT_EQ(truck->position().x, 1.0f);
}

TEST_F(Messages, TheMessageGoesToItsTargetOrElseToTheTweenedObject) {
    auto owner = make("owner");
    auto wheel = make("wheel");
    receiver(owner);
    receiver(wheel);
    tween::move_to(wheel, {{"x", 1}, {"oncomplete", "done"}, {"oncompletetarget", owner}});
    tween::scale_to(wheel, {{"x", 2}, {"time", 2}, {"oncomplete", "other"}});
    tween::rotate_to(wheel, {{"z", 2}, {"time", 3}, {"oncompletetarget", owner}});  // no method: nothing
    // 30 frames are 3.75 seconds, past the end of the longest tween at 3 seconds.
    frames(30);
    // The order follows the end times: the move after 1 second, then the scaling after 2.
    EXPECT_EQ(journal, (std::vector<std::string>{"owner.done", "wheel.other"}));
    EXPECT_EQ(engine.log().count("error"), 0u);
}

TEST_F(Messages, AGoneMessageTargetIsAnErrorAndTheTweenStillEnds) {
    auto owner = make("owner");
    auto piece = make("piece");
    receiver(owner);
    tween::move_to(piece, {{"x", 4}, {"oncomplete", "done"}, {"oncompletetarget", owner}});
    frames(2);
    // The target disappears after two of the eight frames, so the tween is still under way and
    // only its message has nowhere to go.
    engine.destroy(owner);
    frames(6);
    EXPECT_EQ(piece->position().x, 4.0f);
    EXPECT_EQ(engine.log().count("error"), 1u);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(running(), 0u);
}

TEST_F(Messages, ATweenOfADestroyedObjectEndsWithIt) {
    auto loader = make("loader1");
    auto bucket = make("front", {}, loader);
    auto keeper = make("keeper");
    receiver(keeper);
    tween::move_to(loader, {{"x", 4}, {"oncomplete", "done"}, {"oncompletetarget", keeper}});
    tween::rotate_to(bucket, {{"z", 40}, {"oncomplete", "other"}, {"oncompletetarget", keeper}});
    tween::move_to(keeper, {{"x", 4}, {"time", 2}});
    frames(3);
    EXPECT_EQ(running(), 3u);
    engine.destroy(loader);  // and the bucket under it
    // No frame passes between the destroy and this check, so the two tweens must end within the
    // call itself.
    EXPECT_EQ(running(), 1u);
    frames(20);
    // The keeper is still alive, so a message from either ended tween would have reached it and
    // shown up here.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(keeper->position().x, 4.0f);
    EXPECT_EQ(engine.log().count("error"), 0u);
}

TEST_F(Messages, AMessageMayDestroyObjectsWhoseTweensStillRun) {
    auto a = make("a");
    auto b = make("b");
    auto& r = receiver(a);
    // The message arrives while tweens are being stepped, and it both removes a running one (b has
    // 3 seconds) and starts a new one. The stepping must cope with its set of tweens changing
    // underneath it.
    r.on_done = [&] {
        engine.destroy(b);
        tween::move_to(a, {{"x", 0}, {"oncomplete", "other"}});
    };
    tween::move_to(a, {{"x", 1}, {"oncomplete", "done"}});
    tween::move_to(b, {{"x", 1}, {"time", 3}});
    // 20 frames are 2.5 seconds, enough for the two moves of a, one second each.
    frames(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.done", "a.other"}));
    EXPECT_EQ(a->position().x, 0.0f);
}

// A scene switch ends the tweens of the old scene; kept-alive objects keep theirs.
class SceneSwitch : public TweenTest {
protected:
    // The base class needs the configuration before this object is built, which is why config is
    // static. It also writes the scene file, so Next exists before the engine starts.
    SceneSwitch() : TweenTest(config()) {}
    static engine::EngineConfig config() {
        auto dir = std::filesystem::temp_directory_path() / "buildsite-tween-scenes";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Next.json") << R"({ "objects": [] })";
        engine::EngineConfig cfg;
        cfg.scene_dir = dir;
        return cfg;
    }
};

TEST_F(SceneSwitch, KeptAliveObjectsKeepTheirTweens) {
    auto ads = make("ads");
    auto truck = make("cenet");
    engine.keep_alive(*ads);
    receiver(ads);
    receiver(truck);
    tween::move_to(ads, {{"x", 3}, {"time", 1}, {"oncomplete", "done"}});
    tween::move_to(truck, {{"x", 3}, {"time", 1}, {"oncomplete", "done"}});
    frames(10);
    engine.load_scene("Next");
    // The switch happens with the next frame, not inside load_scene.
    frames(1);
    ASSERT_EQ(engine.scene_name(), "Next");
    // A reference turns false once its object is gone, here through the scene switch.
    EXPECT_FALSE(truck);
    EXPECT_EQ(running(), 1u);
    frames(60);
    // Only the kept object's message arrives; the truck's tween ended without sending one.
    EXPECT_EQ(journal, (std::vector<std::string>{"ads.done"}));
    EXPECT_EQ(ads->position().x, 3.0f);
}

}  // namespace
}  // namespace tweentest
