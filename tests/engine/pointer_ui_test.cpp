// Pointer input on world objects through the main camera, and the UI: buttons,
// images, the event system.
#include "test_support.hpp"

namespace enginetest {
namespace {

using engine::Vec2;
using engine::Vec3;
using ::testing::ElementsAre;

// Fixture for world-space presses: it loads "stage", places boxed probes with solid() and reads
// the outcome from the trace of notes the probes leave. Input calls take effect at the next
// step(), so a test steps between an input and its check.
class Pointer : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load("stage");
    }
    engine::Ref<engine::SceneObject> solid(const std::string& name, Vec3 pos, bool trigger = false) {
        auto obj = probe_object(name, pos);
        add_box(obj, {1, 1, 1}, trigger);
        return obj;
    }
    // Press and release fall in separate frames, so the press is handled and held for one frame
    // before the release arrives.
    void click_at(Vec2 p) {
        e().pointer_press(p);
        e().step();
        e().pointer_release();
        e().step();
    }
    // Picks the press notes out of the trace, in the order they happened. The size check comes
    // first because size() - 5 would wrap around for a shorter text; "Near.down" has 9 characters,
    // so the comparison starts at 4.
    std::vector<std::string> downs() {
        std::vector<std::string> out;
        for (auto& t : texts())
            if (t.size() > 5 && t.compare(t.size() - 5, 5, ".down") == 0) out.push_back(t);
        return out;
    }
};

// Pixels count from the bottom left of a 960 x 640 screen. With size 5 the view is 10 units high,
// so a unit is 64 pixels and (544, 384), 64 past the centre both ways, gives (1, 1). The half
// width is size times aspect: 5 * 2 = 10 in the "wider aspect" row. Depth is added to the camera's
// z, -10 + 10 = 0.
TEST_F(Pointer, ScreenToWorldThroughTheMainCamera) {
    struct Row {
        const char* what;
        Vec3 cam;
        float size, aspect;
        Vec2 px;
        float depth;
        Vec3 world;
    };
    const Vec3 c0{0, 0, -10};
    std::vector<Row> rows{
        {"centre", c0, 5, 1.5f, {480, 320}, 0, {0, 0, -10}},
        {"bottom left", c0, 5, 1.5f, {0, 0}, 0, {-7.5f, -5, -10}},
        {"top right", c0, 5, 1.5f, {960, 640}, 0, {7.5f, 5, -10}},
        {"one unit", c0, 5, 1.5f, {544, 384}, 0, {1, 1, -10}},
        {"depth", c0, 5, 1.5f, {480, 320}, 10, {0, 0, 0}},
        {"camera moved", {3, 1, -10}, 5, 1.5f, {480, 320}, 0, {3, 1, -10}},
        {"wider aspect", c0, 5, 2, {0, 0}, 0, {-10, -5, -10}},
        {"smaller size", c0, 2.5f, 1.5f, {960, 640}, 0, {3.75f, 2.5f, -10}},
    };
    auto cam = e().main_camera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->object().name(), "Main Camera");
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Every row sets position, size and aspect, as the same camera serves them all and would
        // otherwise keep the values of the row before.
        cam->object().set_position(r.cam);
        cam->orthographic_size = r.size;
        cam->aspect = r.aspect;
        Vec3 w = e().screen_to_world(r.px, r.depth);
        EXPECT_NEAR(w.x, r.world.x, 1e-4);
        EXPECT_NEAR(w.y, r.world.y, 1e-4);
        EXPECT_NEAR(w.z, r.world.z, 1e-4);
        // The way back must land on the starting pixel. The tolerance is wider than for world
        // units because pixel values are far larger numbers.
        Vec2 back = e().world_to_screen(r.world);
        EXPECT_NEAR(back.x, r.px.x, 1e-2);
        EXPECT_NEAR(back.y, r.px.y, 1e-2);
    }
    // The main camera is found by its tag, so changing the tag leaves none, although the camera
    // object still exists.
    cam->object().set_tag("Untagged");
    EXPECT_FALSE(e().main_camera());
}

// A smaller z is nearer to the camera. Trig, Off and Hidden all stand in front of Near and would
// win if triggers, disabled colliders or inactive objects counted; Aside is nearest of all but not
// under the pointer.
TEST_F(Pointer, PressGoesToTheNearestSolidColliderUnderThePointer) {
    auto far = solid("Far", {0, 0, 0});
    auto near = solid("Near", {0, 0, -2});
    solid("Trig", {0, 0, -5}, true);
    solid("Off", {0, 0, -4})->get<engine::BoxCollider>()->set_enabled(false);
    solid("Hidden", {0, 0, -3})->set_active(false);
    solid("Aside", {3, 0, -6});
    e().step();

    e().pointer_press(px(0, 0));
    e().step();
    EXPECT_THAT(downs(), ElementsAre("Near.down"));
    EXPECT_TRUE(e().pressed_object() == near);
    e().pointer_release();
    e().step();

    // Drops Near.down, so that the next check sees the second press alone.
    trace().clear();
    // With the front collider off, the same spot falls through to Far, still past the trigger and
    // the other two.
    near->get<engine::BoxCollider>()->set_enabled(false);
    click_at(px(0.4f, -0.4f));
    EXPECT_THAT(downs(), ElementsAre("Far.down"));

    trace().clear();
    // A press on empty space notes no down and leaves no pressed object.
    click_at(px(-5, -3));
    EXPECT_TRUE(downs().empty());
    EXPECT_FALSE(e().pressed_object());
}

TEST_F(Pointer, DragStepsEveryFrameWhileHeldAndReleaseGoesToThePressedObject) {
    auto x = solid("X", {0, 0, 0});
    solid("Y", {3, 0, 0});
    e().step();
    e().pointer_press(px(0, 0));
    e().step();
    EXPECT_TRUE(e().pointer_held());
    EXPECT_EQ(count_of("X.down"), 1u);
    // Counts are compared with this baseline, so the test does not depend on whether the press
    // frame itself already made a drag step.
    size_t d0 = count_of("X.drag");
    steps(3);  // held still
    EXPECT_EQ(count_of("X.drag"), d0 + 3);

    // Over another collider, and with its own collider off, the hold stays with X.
    x->get<engine::BoxCollider>()->set_enabled(false);
    // The pointer now stands over Y, yet Y gets neither down nor drag: the target is chosen at the
    // press and not looked up again while the pointer is held.
    e().pointer_move(px(3, 0));
    e().step();
    EXPECT_EQ(count_of("X.drag"), d0 + 4);
    EXPECT_EQ(e().pointer(), px(3, 0));
    EXPECT_EQ(count_of("Y.down"), 0u);
    EXPECT_EQ(count_of("Y.drag"), 0u);

    e().pointer_release();
    e().step();
    EXPECT_EQ(count_of("X.up"), 1u);
    EXPECT_EQ(count_of("Y.up"), 0u);
    EXPECT_FALSE(e().pointer_held());
    EXPECT_FALSE(e().pressed_object());
    // Read after the release frame, so a drag step made in that frame would not count as one too
    // many.
    size_t d1 = count_of("X.drag");
    steps(2);
    EXPECT_EQ(count_of("X.drag"), d1);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Pointer, RemovedComponentGetsNoFurtherCallbacks) {
    // Removed by the press of an earlier component, with press and release in one frame.
    auto x = solid("X", {0, 0, 0});
    x->add<Kid>().label = "kid";
    // The probe was added before Kid and gets the press first; its hook removes Kid before Kid's
    // turn. The object itself stays pressed, so X still gets its up.
    probe("X").hook["down"] = [](Probe& p) { p.object().remove<Kid>(); };
    e().step();
    e().pointer_press(px(0, 0));
    e().pointer_release();
    e().step();
    e().step();
    EXPECT_EQ(count_of("X.down"), 1u);
    EXPECT_EQ(count_of("X.up"), 1u);
    EXPECT_EQ(count_of("kid.down"), 0u);
    EXPECT_EQ(count_of("kid.up"), 0u);

    // Removed during the hold by a drag step of an earlier component.
    restart();
    load("stage");
    auto y = solid("Y", {0, 0, 0});
    y->add<Kid>().label = "kid";
    e().step();
    e().pointer_press(px(0, 0));
    e().step();
    EXPECT_EQ(count_of("kid.down"), 1u);
    size_t kid_drags = count_of("kid.drag");
    // Set after the press frame, so Kid has had its down and takes part in the hold. In the next
    // drag step Y's probe comes first and removes it, which keeps kid.drag at the count taken
    // above.
    probe("Y").hook["drag"] = [](Probe& p) { p.object().remove<Kid>(); };
    e().step();
    e().pointer_release();
    e().step();
    EXPECT_EQ(count_of("kid.drag"), kid_drags);
    EXPECT_EQ(count_of("kid.up"), 0u);
    EXPECT_EQ(count_of("Y.up"), 1u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Pointer, CursorVisibilityFlag) {
    EXPECT_TRUE(e().cursor_visible());
    e().set_cursor_visible(false);
    EXPECT_FALSE(e().cursor_visible());
    e().set_cursor_visible(true);
    EXPECT_TRUE(e().cursor_visible());
}

// Fixture for the "ui" scene. Clicks are judged by the notes of the button's bound methods, which
// binding_calls() filters from the trace in call order.
class Ui : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load("ui");
        btn_ = e().find("btn");
    }
    std::vector<std::string> binding_calls() {
        std::vector<std::string> out;
        for (auto& t : texts())
            if (t == "Receiver.clicked" || t == "Other.ping" || t == "Receiver.pong") out.push_back(t);
        return out;
    }
    // Belongs to the scene loaded in SetUp; a test that restarts the engine has to look the button
    // up again.
    engine::Ref<engine::SceneObject> btn_;
};

TEST_F(Ui, ClickRunsTheBindingsInOrderInTheNextInputPhase) {
    e().ui_click(btn_);
    // ui_click() only queues the click; the bindings run in step().
    EXPECT_TRUE(binding_calls().empty());
    e().step();
    EXPECT_THAT(binding_calls(), ElementsAre("Receiver.clicked", "Other.ping", "Receiver.pong"));
}

TEST_F(Ui, PressAndReleaseOnTheButtonClicks) {
    e().pointer_press({100, 100});
    e().step();
    e().pointer_release();
    e().step();
    EXPECT_THAT(binding_calls(), ElementsAre("Receiver.clicked", "Other.ping", "Receiver.pong"));

    trace().clear();
    // This point is far outside the button, which is centred on (100, 100), so no binding may run.
    e().pointer_press({300, 300});
    e().step();
    e().pointer_release();
    e().step();
    EXPECT_TRUE(binding_calls().empty());
}

// Each row breaks one condition and must stop all three ways in: click() itself, a queued
// ui_click() and a real press. In "canvas off" only the parent is switched off, so the button's
// own flag alone does not decide.
TEST_F(Ui, ClickNeedsAnActiveObjectAnEnabledButtonAndInteractable) {
    struct Row {
        const char* what;
        std::function<void(engine::Button&)> change;
    };
    std::vector<Row> rows{
        {"object off", [](engine::Button& b) { b.object().set_active(false); }},
        {"canvas off", [](engine::Button& b) { b.object().parent_ptr()->set_active(false); }},
        {"button disabled", [](engine::Button& b) { b.set_enabled(false); }},
        {"not interactable", [](engine::Button& b) { b.interactable = false; }},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh engine for each row, so one row's change cannot hide what the next one does.
        restart();
        load("ui");
        auto& button = e().find_any("btn")->get<engine::Button>().checked();
        // Checked before the change, so that the false below can only come from the change.
        EXPECT_TRUE(button.clickable());
        r.change(button);
        EXPECT_FALSE(button.clickable());
        EXPECT_FALSE(button.click());
        e().ui_click(e().find_any("btn"));
        e().pointer_press({100, 100});
        e().step();
        e().pointer_release();
        // The second frame gives a late click the chance to show up.
        steps(2);
        EXPECT_TRUE(binding_calls().empty());
        EXPECT_EQ(errors(), 0u);
    }
}

// A handler that hides its own button does not cancel the bindings after it.
TEST_F(Ui, BindingThatHidesItsButtonLetsTheOthersRun) {
    probe("Receiver").hook["clicked"] = [](Probe& p) { p.find("btn")->set_active(false); };
    e().ui_click(btn_);
    e().step();
    EXPECT_THAT(binding_calls(), ElementsAre("Receiver.clicked", "Other.ping", "Receiver.pong"));
    EXPECT_FALSE(btn_->active_self());
}

// Unlike ui_click(), click() runs the bindings before it returns, with no step in between, and
// reports true when it did.
TEST_F(Ui, DirectClickRunsTheBindingsAtOnce) {
    auto& button = btn_->get<engine::Button>().checked();
    EXPECT_TRUE(button.click());
    EXPECT_THAT(binding_calls(), ElementsAre("Receiver.clicked", "Other.ping", "Receiver.pong"));
}

TEST_F(Ui, DragOnAnElementBeginsAtTheFirstMoveAndEndsAtRelease) {
    // Keeps the wheel's drag notes and leaves out its awake, start and update notes, which would
    // break the exact sequence compared below.
    auto ui_events = [] {
        std::vector<std::string> out;
        for (auto& t : texts())
            if (t.rfind("wheel.", 0) == 0 && t.find("update") == std::string::npos &&
                t.find("awake") == std::string::npos && t.find("start") == std::string::npos)
                out.push_back(t);
        return out;
    };
    e().pointer_press({300, 300});
    e().step();
    e().pointer_move({310, 300});
    // Two moves in one frame are not merged: each gives its own uidrag, in order. The begin
    // carries the position of the first move, (310, 300), not that of the press.
    e().pointer_move({320, 310});
    e().step();
    e().pointer_move({500, 500});  // off the element: the drag stays with it
    e().step();
    e().pointer_release();
    e().step();
    EXPECT_THAT(ui_events(), ElementsAre("wheel.begin:310,300", "wheel.uidrag:310,300", "wheel.uidrag:320,310",
                                         "wheel.uidrag:500,500", "wheel.end:500,500"));

    // A press and release without a move is no drag.
    trace().clear();
    e().pointer_press({300, 300});
    e().step();
    e().pointer_release();
    e().step();
    EXPECT_TRUE(ui_events().empty());
}

// Half the size reaches out each way: x from 60 to 140, y from 80 to 120. The rows stand one pixel
// inside or outside these edges; the edges themselves are left open.
TEST_F(Ui, ElementsCoverTheirSizeAroundTheirPosition) {
    struct Row {
        Vec2 px;
        bool hit;
    };
    // btn: centre (100, 100), 80 x 40 pixels.
    for (Row r : {Row{{100, 100}, true}, Row{{139, 119}, true}, Row{{61, 81}, true}, Row{{141, 100}, false},
                  Row{{100, 121}, false}, Row{{59, 100}, false}, Row{{100, 79}, false}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{r.px.x, r.px.y}));
        EXPECT_EQ(e().ui_hit(*btn_, r.px), r.hit);
    }
}

TEST_F(Ui, ImageFillAmountIsClampedToZeroOne) {
    auto& bar = e().find("bar")->get<engine::Image>().checked();
    struct Row {
        float in, stored;
    };
    // 1.0000001f rounds to the next float above 1, so even the smallest overshoot must be stored
    // as exactly 1.
    for (Row r : {Row{-0.5f, 0}, Row{0, 0}, Row{0.25f, 0.25f}, Row{1, 1}, Row{1.5f, 1}, Row{1.0000001f, 1}}) {
        bar.set_fill_amount(r.in);
        EXPECT_EQ(bar.fill_amount(), r.stored) << r.in;
    }
    // 0.005 per frame in float32 falls just short of 1 after 200 adds; the 201st is clamped to exactly 1.
    bar.set_fill_amount(0);
    for (int i = 0; i < 200; ++i) bar.set_fill_amount(bar.fill_amount() + 0.005f);
    EXPECT_LT(bar.fill_amount(), 1.0f);
    bar.set_fill_amount(bar.fill_amount() + 0.005f);
    EXPECT_EQ(bar.fill_amount(), 1.0f);
}

TEST_F(Ui, CurrentEventSystemMayBeNone) {
    EXPECT_TRUE(e().current_event_system());
    // The reference is kept because the object is switched off and on again through it.
    auto es = e().find("EventSystem");
    es->set_active(false);
    EXPECT_FALSE(e().current_event_system());
    e().ui_click(btn_);
    e().step();
    EXPECT_TRUE(binding_calls().empty());  // no UI input without an event system
    es->set_active(true);
    EXPECT_TRUE(e().current_event_system());

    // The "alpha" scene leaves no current event system, though the one of "ui" was active just
    // before; having none is not an error.
    load("alpha");
    EXPECT_FALSE(e().current_event_system());
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace enginetest
