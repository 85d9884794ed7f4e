// Scene loading: deferred switch, what ends and what stays, the loader's fields
// and prefabs, and broken files.
#include "test_support.hpp"

#include <chrono>
#include <cmath>
#include <fstream>

namespace enginetest {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Switches scenes in a running engine and checks, from the trace, the log and the object lookups,
// what ended, what stayed and what woke. Most tests bring up a scene with load, ask for another
// with load_scene, and then step, because the request takes effect only in a later step. Rejected
// requests have to leave the current scene updating as before. Tests that loop over several cases
// call restart before each one, so that counts and errors start from zero.
class SceneLoad : public EngineTest {};

TEST_F(SceneLoad, LoadIsDeferredToTheNextFrame) {
    load("alpha");
    EXPECT_TRUE(e().log().contains("scene", "alpha"));
    auto a1 = e().find("A1");
    // The hook captures the flag by value as a shared pointer, so copies of the hook share one
    // flag and the load is requested in a single update.
    auto done = std::make_shared<bool>(false);
    uint64_t asked = 0;
    probe("A1").hook["update"] = [&, done](Probe& self) {
        if (*done) return;
        *done = true;
        asked = self.engine().frame();
        self.engine().load_scene("beta");
        note("A1.after load");
    };
    e().step();
    EXPECT_EQ(count_of("A1.after load"), 1u);  // the rest of the callback runs
    EXPECT_EQ(frames_of("A2.update").back(), asked);  // and so do the later updates of that frame
    EXPECT_EQ(e().scene_name(), "alpha");
    EXPECT_TRUE(e().scene_load_pending());
    // The reference still resolves here, so the request alone has torn nothing down; the same
    // reference must be empty after the next step.
    EXPECT_TRUE(a1);

    // Clearing the trace leaves only the switching frame in it, so the zero update counts below
    // mean the old scene got no last update.
    trace().clear();
    e().step();
    EXPECT_EQ(e().scene_name(), "beta");
    EXPECT_FALSE(e().scene_load_pending());
    EXPECT_EQ(e().log().count("scene"), 2u);
    EXPECT_TRUE(e().log().contains("scene", "beta"));
    EXPECT_FALSE(a1);
    EXPECT_FALSE(e().find_any("A2"));
    EXPECT_EQ(count_of("A1.update"), 0u);
    EXPECT_EQ(count_of("A2.update"), 0u);
    auto t = texts();
    ASSERT_EQ(t.size(), 6u) << ::testing::PrintToString(t);
    // Two probes with three callbacks each make the six entries. Both wake before either starts,
    // in a fixed order; the order of the two updates is left open.
    EXPECT_THAT(std::vector<std::string>(t.begin(), t.begin() + 4),
                ElementsAre("B1.awake", "beta-shared.awake", "B1.start", "beta-shared.start"));
    EXPECT_THAT(std::vector<std::string>(t.begin() + 4, t.end()),
                ::testing::UnorderedElementsAre("B1.update", "beta-shared.update"));
}

TEST_F(SceneLoad, KeptAliveObjectsStayAndDoNotWakeAgain) {
    load("alpha");
    auto shared = e().find("shared");
    e().keep_alive(*shared);
    load("beta");
    load("alpha");  // a second copy of "shared" comes with the scene
    EXPECT_TRUE(shared);
    EXPECT_EQ(count_of("alpha-shared.awake"), 2u);  // the kept one once, the new copy once
    EXPECT_EQ(count_of("alpha-shared.start"), 2u);
    ASSERT_EQ(e().kept_roots().size(), 1u);
    // Comparing addresses shows that the kept root is the original object and not the copy of the
    // same name that came with the second load.
    EXPECT_EQ(e().kept_roots()[0].get(), shared.get());

    trace().clear();
    e().step();
    // The kept object and the new copy share a label, so one update from each gives two in a
    // single frame.
    EXPECT_EQ(count_of("alpha-shared.update"), 2u);
}

TEST_F(SceneLoad, MissingSceneFileKeepsTheCurrentScene) {
    load("alpha");
    e().load_scene("no_such_scene");
    e().step();
    EXPECT_EQ(e().scene_name(), "alpha");
    ASSERT_EQ(errors(), 1u);
    EXPECT_THAT(error_texts()[0], HasSubstr("no_such_scene"));
    // A missing file is logged as an error but does not count as a broken scene, so this text
    // stays empty.
    EXPECT_TRUE(e().broken_scene_error().empty());
    trace().clear();
    e().step();
    EXPECT_EQ(count_of("A1.update"), 1u);
}

TEST_F(SceneLoad, BrokenFilesAreRejectedWithFileAndPlace) {
    struct Row {
        const char* scene;
        std::vector<std::string> words;                  // all of them in the message
        // Every group must be matched, by any one of its spellings. An empty list asks for no
        // place, and two groups of one, as in the canvas row, ask for both texts.
        std::vector<std::vector<std::string>> places;    // one of each group in the message
    };
    std::vector<Row> rows{
        {"broken_json", {"broken_json.json"}, {{"line 3", "line: 3", ":3:"}}},
        {"broken_type", {"broken_type.json", "Nonexistent"}, {{"deep", "children[0]", "children/0"}}},
        {"broken_field", {"broken_field.json", "speeed"}, {{"thing", "objects[1]", "objects/1"}}},
        {"broken_field_type", {"broken_field_type.json", "hits"}, {{"thing", "objects[1]", "objects/1"}}},
        {"broken_dangling", {"broken_dangling.json", "nobody"}, {{"thing", "objects[1]", "objects/1"}}},
        {"broken_binding", {"broken_binding.json", "nosuchmethod"}, {{"thing", "objects[1]", "objects/1"}}},
        {"broken_prefab", {"broken_prefab.json", "no_such_prefab"}, {}},
        {"broken_template", {"broken_template.json", "no_such_prefab"}, {{"thing", "objects[1]", "objects/1"}}},
        {"broken_object_key", {"broken_object_key.json", "positon"}, {{"thing", "objects[1]", "objects/1"}}},
        // The drawer stops at a canvas and draws only UI there.
        {"broken_canvas_sprite", {"broken_canvas_sprite.json", "SpriteRenderer", "canvas"},
         {{"\"hand\""}, {"components/1"}}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.scene);
        restart();
        load("alpha");
        e().load_scene(r.scene);
        // The first step handles the request and the second shows that the old scene keeps running
        // after the rejection.
        steps(2);
        EXPECT_EQ(e().scene_name(), "alpha");
        const std::string msg = e().broken_scene_error();
        EXPECT_FALSE(msg.empty());
        for (auto& w : r.words) EXPECT_THAT(msg, HasSubstr(w));
        for (auto& group : r.places) {
            bool any = false;
            for (auto& p : group) any = any || msg.find(p) != std::string::npos;
            EXPECT_TRUE(any) << "no place in: " << msg;
        }
        // Nothing from a rejected file may wake, start or be left behind, even if other parts of
        // that file could be read.
        EXPECT_EQ(count_of("early.awake"), 0u);
        EXPECT_EQ(count_of("early.start"), 0u);
        EXPECT_FALSE(e().find_any("early"));
        // One update comes from the frame that load runs and two from the steps above.
        EXPECT_EQ(count_of("A1.update"), 3u);  // the current scene goes on
    }
}

TEST_F(SceneLoad, FirstRequestOfAFrameWins) {
    load("alpha");
    e().load_scene("beta");
    e().load_scene("find");
    e().step();
    EXPECT_EQ(e().scene_name(), "beta");
    // A second step would bring in "find" if the later request had been queued instead of dropped.
    e().step();
    EXPECT_EQ(e().scene_name(), "beta");
}

// Scene names come from scripts and the command line: they name files in the scene folder only.
TEST_F(SceneLoad, NamesThatLeaveTheSceneFolderAreRefused) {
    // The names cover a parent path, a subfolder, an absolute path, a bare parent and a backslash
    // as separator.
    for (const char* name : {"../fixtures/beta", "prefabs/thing", "/etc/hostname", "..", "sub\\beta"}) {
        SCOPED_TRACE(name);
        restart();
        load("alpha");
        e().load_scene(name);
        e().step();
        EXPECT_EQ(e().scene_name(), "alpha");
        EXPECT_EQ(errors(), 1u);
        EXPECT_FALSE(e().find("B1"));
    }
}

// The ads object's pattern: a second copy destroys itself in its first wake-up.
TEST_F(SceneLoad, ObjectDestroyedInItsWakeUpGoesAtOnce) {
    // The hook is registered before the load because the wake-up happens during it, when no probe
    // could be looked up beforehand.
    global_hooks()["copy.awake"] = [](Probe& p) { p.engine().destroy(p.object()); };
    load("self_destroy");
    EXPECT_EQ(count_of("copy.awake"), 1u);
    // Destruction cuts off the callbacks still to come: copy#2 and copy-child never wake and copy
    // never starts, while "after" still starts, so the load carries on past the removed object.
    EXPECT_EQ(count_of("copy#2.awake"), 0u);
    EXPECT_EQ(count_of("copy-child.awake"), 0u);
    EXPECT_EQ(count_of("copy.start"), 0u);
    EXPECT_EQ(count_of("copy.update"), 0u);
    EXPECT_EQ(count_of("after.start"), 1u);
    EXPECT_FALSE(e().find_any("copy"));
    EXPECT_FALSE(e().find_any("copy-child"));
    e().step();
    EXPECT_EQ(count_of("copy#2.update"), 0u);
    EXPECT_EQ(errors(), 0u);
}

// Parsed files may be kept between loads, but an edited file is read again.
TEST_F(SceneLoad, AnEditedSceneFileIsReadAgain) {
    auto dir = scratch_dir("edit");
    auto write = [&](const std::string& name) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the engine reads it.
        std::ofstream(dir / "edit.json") << R"({ "objects": [ { "name": ")" << name << R"(" } ] })";
    };
    engine::EngineConfig cfg;
    cfg.scene_dir = dir;
    cfg.data_dir = dir;
    engine::Engine eng(cfg);
    register_test_classes(eng.registry());
    write("first");
    eng.load_scene("edit");
    eng.step();
    EXPECT_TRUE(eng.find("first"));

    write("again");  // same size
    // Both names have five letters, so the size cannot reveal the edit. Moving the time two
    // seconds on makes it differ even where file times are coarse.
    std::filesystem::last_write_time(dir / "edit.json",
                                     std::filesystem::last_write_time(dir / "edit.json") + std::chrono::seconds(2));
    eng.load_scene("edit");
    eng.step();
    EXPECT_FALSE(eng.find("first"));
    EXPECT_TRUE(eng.find("again"));
    std::filesystem::remove_all(dir);
}

TEST_F(SceneLoad, FieldsOfEveryKindAreRead) {
    load("fields");
    auto holder = e().find("holder");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->tag(), "one");
    EXPECT_EQ(holder->local_position(), (engine::Vec3{1.5f, -2, 3}));
    // The angle gets a tolerance, while position and scale must match exactly.
    EXPECT_NEAR(holder->local_euler().z, 30, 1e-4);
    EXPECT_EQ(holder->local_scale(), (engine::Vec3{2, 2, 1}));

    auto& bag = holder->get<FieldBag>().checked();
    auto target = e().find("target");
    EXPECT_TRUE(bag.b);
    EXPECT_EQ(bag.i, -7);
    EXPECT_EQ(bag.f, 9.44f);
    EXPECT_EQ(bag.s, "i m in  tyre stop ");
    EXPECT_EQ(bag.v2, (engine::Vec2{4, 2}));
    EXPECT_EQ(bag.v3, (engine::Vec3{-19.09f, 0.5f, 0}));
    EXPECT_EQ(bag.color, (engine::Color{0.9f, 0.6f, 0.1f, 1}));
    EXPECT_TRUE(bag.obj == target);
    ASSERT_TRUE(bag.collider);
    EXPECT_TRUE(bag.collider == target->get<engine::BoxCollider>());
    EXPECT_EQ(bag.collider->size, (engine::Vec3{4, 2, 1}));
    EXPECT_TRUE(bag.collider->is_trigger);
    ASSERT_TRUE(bag.probe);
    EXPECT_EQ(bag.probe->label, "target-probe");
    // Both sides are compared as pointers to the base class, so the general reference must lead to
    // the very same component as the typed one.
    EXPECT_EQ(bag.any.get(), static_cast<engine::Component*>(bag.probe.get()));
    EXPECT_THAT(bag.names, ElementsAre("a", "b c"));
    ASSERT_EQ(bag.objs.size(), 2u);
    EXPECT_TRUE(bag.objs[0] == target);
    // A list may refer to the object that holds it.
    EXPECT_TRUE(bag.objs[1] == holder);
    EXPECT_TRUE(bag.tmpl);

    EXPECT_TRUE(e().find("needs")->get<engine::BoxCollider>());  // required component added
    EXPECT_FALSE(e().find_any("off")->get<Probe>()->enabled());
}

TEST_F(SceneLoad, PrefabsWithOverridesAndInstantiation) {
    load("fields");
    auto copy = e().find("thing-copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->local_position().x, 3.0f);
    // The scene's override gives 5, while the text below, which is not overridden, still comes
    // from the prefab.
    EXPECT_EQ(copy->get<FieldBag>()->i, 5);
    EXPECT_EQ(copy->get<FieldBag>()->s, "from prefab");
    EXPECT_EQ(count_of("thing-probe.awake"), 1u);

    auto made = e().instantiate(e().find("holder")->get<FieldBag>()->tmpl);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "thing");
    // The value is 1 and not 5, so the override on thing-copy did not leak into the template.
    EXPECT_EQ(made->get<FieldBag>()->i, 1);
    EXPECT_EQ(count_of("thing-probe.awake"), 2u);  // wakes at once
    EXPECT_TRUE(e().find("thing"));
    e().step();
    // One start belongs to thing-copy and one to the new instance, which has started by the end of
    // this step.
    EXPECT_EQ(count_of("thing-probe.start"), 2u);
}

}  // namespace
}  // namespace enginetest
