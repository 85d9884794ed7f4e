// Draggable pieces: follow, return, drop-zone removal, the hint-hand table, and
// the UI drag handler.
#include <gtest/gtest.h>

#include <map>

#include "game/input/Drag.hpp"
#include "game/input/dragNdrop.hpp"
#include "menus_support.hpp"

using namespace menus_test;
using engine::Vec2;
using engine::Vec3;

namespace {

// A drop zone that takes every piece that enters it, as the levels' zones do.
class MenusTestZone : public engine::Component {
public:
    // Takes Drag off the object that owns the entering collider and leaves the object itself in
    // place. The counter lets a test tell a single entry from a missing or repeated one.
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override {
        other->object().remove<Drag>();
        ++taken;
    }
    int taken = 0;
};

// The order counts: shown_hands() and the all_but helper both walk this array, so their vectors
// can be compared directly without sorting.
const char* const kHands[] = {"hand54", "hand55",  "hand56",  "hand57",  "hand-1 (2)", "hand-1 (3)", "hand-2",
                              "hand-3", "hand-5",  "hand-6",  "hands34", "hands35",    "hands36",    "hands37"};

class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game state lives for the whole process, so it is reset before the scene starts and
        // reads it.
        reset_statics();
        dir.fixture("menus_drag");
        // Registered before the load, because the scene's zone is created with this component by
        // its type name.
        g.engine.registry().add<MenusTestZone>("MenusTestZone");
        g.load("menus_drag");
    }

    Vec3 pos(const char* name) { return g.obj(name)->position(); }
    Vec2 screen_of(const char* name) { return g.engine.world_to_screen(pos(name)); }
    Vec3 world(Vec2 px) { return g.engine.screen_to_world(px, 0); }
    // Returns the log lines added after the first `from` ones. Clamping to the list's size gives
    // an empty result instead of an iterator past the end.
    std::vector<std::string> logs_since(size_t from) {
        auto all = g.texts("log");
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    bool shown(const char* hand) { return g.obj(hand)->get<engine::SpriteRenderer>()->enabled(); }
    std::vector<std::string> shown_hands() {
        std::vector<std::string> out;
        for (const char* h : kHands)
            if (shown(h)) out.push_back(h);
        return out;
    }

    SceneDir dir;
    Game g{dir};
};

TEST_F(DragTest, RefusedPieceFollowsWithItsOffsetAndReturnsExactly) {
    const Vec3 start = pos("piece");
    const Vec2 centre = screen_of("piece");
    // The press lands 12 and 7 pixels off the centre, which gives a non-zero offset. A piece that
    // jumped its centre to the pointer would fail the checks below.
    const Vec2 press{centre.x + 12, centre.y - 7};  // off the piece's centre
    g.engine.pointer_press(press);
    g.engine.step();
    // Uses the position read before the press, so the check also fails if the press itself shifts
    // the piece.
    const Vec3 offset = start - world(press);
    EXPECT_EQ(GameManager::Instance().is_old_position, start);
    EXPECT_TRUE(g.engine.cursor_visible());

    for (Vec2 px : {Vec2{100, 500}, Vec2{101.5f, 499.25f}, Vec2{700, 90}}) {
        g.engine.pointer_move(px);
        g.engine.step();
        EXPECT_EQ(pos("piece"), world(px) + offset);
    }
    g.engine.step();  // held without moving: stays under the pointer
    EXPECT_EQ(pos("piece"), world(Vec2{700, 90}) + offset);

    g.engine.pointer_release();
    g.engine.step();
    EXPECT_EQ(pos("piece"), start);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

// The zone takes the piece in the contact phase while it is still held: no more
// drag steps, no return on release, and the hands hidden by the press stay hidden.
TEST_F(DragTest, PieceTakenDuringTheDragStaysWhereTheZoneTookIt) {
    // With marker 2 the press hides "hand-1 (2)" and "hand-1 (3)" and a normal release shows them
    // again, so their staying hidden proves that the release was not handled.
    GameManager::Instance().i = 2;
    g.engine.pointer_press(screen_of("piece"));
    g.engine.step();
    g.engine.pointer_move(screen_of("zone"));
    g.engine.step();
    // Read after the drag step and before the contact step, this is the place where the piece must
    // remain once Drag is gone.
    const Vec3 at_zone = pos("piece");
    g.engine.step();  // the contact phase sees the overlap
    ASSERT_EQ(g.obj("zone")->get<MenusTestZone>()->taken, 1);
    EXPECT_FALSE(g.obj("piece")->get<Drag>());

    // Counting from here leaves out the press's own log line, so any line found later would come
    // from a Drag that still reacts.
    const size_t before = g.texts("log").size();
    g.engine.pointer_move(Vec2{50, 50});
    g.engine.step();
    g.engine.pointer_release();
    g.engine.step();
    EXPECT_EQ(pos("piece"), at_zone);
    EXPECT_TRUE(logs_since(before).empty());
    EXPECT_FALSE(shown("hand-1 (2)"));
    EXPECT_FALSE(shown("hand-1 (3)"));
    EXPECT_EQ(g.errors(), 0u) << g.error_text();

    // The next press stores the new piece's position in the one shared slot.
    const Vec3 second = pos("piece2");
    g.engine.pointer_press(screen_of("piece2"));
    g.engine.step();
    EXPECT_EQ(GameManager::Instance().is_old_position, second);
    g.engine.pointer_move(Vec2{800, 600});
    g.engine.step();
    g.engine.pointer_release();
    g.engine.step();
    EXPECT_EQ(pos("piece2"), second);
}

// One row of the hint-hand table: the marker and counters set before the press, then the exact log
// lines and hidden hands expected after the press and after the release. Hands are listed by
// exception, so a hand missing from a list must be shown.
struct HandCase {
    const char* name;
    int marker;
    int countone, counttwo, countthree, counttool, counttool3;
    std::vector<std::string> press_logs;
    std::vector<std::string> hidden_after_press;  // every other hand still shown
    std::vector<std::string> release_logs;
    std::vector<std::string> hidden_after_release;
};

TEST_F(DragTest, HintHandsFollowTheTableOfTheLevelMarker) {
    const std::vector<std::string> none;
    // At marker 9 the press hides hand54 to hand56 and shows hand57. With counters 4, 2, 4 the
    // release brings back only hand54, while with 0, 3, 1 it brings back all three. Some expected
    // lines end in a value of the row: "count3" goes with counttool 3, and "down7" with counttool3
    // 7.
    const HandCase cases[] = {
        {"dam scene, one tray counter below 4", 9, 4, 2, 4, 0, 0,
         {"i m in drag"}, {"hand54", "hand55", "hand56"},
         {"Drag instance9", "i m in drag2"}, {"hand55", "hand56", "hand57"}},
        {"dam scene, all tray counters below 4", 9, 0, 3, 1, 0, 0,
         {"i m in drag"}, {"hand54", "hand55", "hand56"},
         {"Drag instance9", "i m in drag2"}, {"hand57"}},
        {"scene1", 2, 0, 0, 0, 3, 0,
         {"i m in drag count obj1 down"}, {"hand57", "hand-1 (2)", "hand-1 (3)"},
         {"i m in drag count3"}, {"hand57"}},
        {"Scene2", 4, 0, 0, 0, 0, 7,
         {"i m in drag count obj2 down4"}, {"hand57", "hand-2", "hand-3", "hand-5", "hand-6"},
         {"i m in drag  obj2 down7"}, {"hand57"}},
        {"Scene3", 6, 0, 0, 0, 0, 0,
         none, {"hand57", "hands34", "hands35", "hands36", "hands37"},
         none, {"hand57"}},
        {"Scene7", 12, 0, 0, 0, 0, 0, none, {"hand57"}, none, {"hand57"}},
        {"Scene8", 13, 0, 0, 0, 0, 0, none, {"hand57"}, none, {"hand57"}},
        {"home page", 0, 0, 0, 0, 0, 0, none, {"hand57"}, none, {"hand57"}},
    };
    // Turns a list of hidden hands into the list of shown ones, in kHands order, to match what
    // shown_hands() returns.
    auto all_but = [](const std::vector<std::string>& hidden) {
        std::vector<std::string> out;
        for (const char* h : kHands)
            if (std::find(hidden.begin(), hidden.end(), h) == hidden.end()) out.push_back(h);
        return out;
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same picture, hand57 hidden and the others shown, so nothing
        // left by the previous case can affect it.
        for (const char* h : kHands) g.obj(h)->get<engine::SpriteRenderer>()->set_enabled(std::string(h) != "hand57");
        auto sound = g.obj("draging (1)")->get<engine::AudioSource>();
        // Stopped first, so that a playing sound after the press can only come from this case.
        sound->stop();
        GameManager& gm = GameManager::Instance();
        gm.i = c.marker;
        gm.countone = c.countone;
        gm.counttwo = c.counttwo;
        gm.countthree = c.countthree;
        gm.counttool = c.counttool;
        gm.counttool3 = c.counttool3;

        size_t before = g.texts("log").size();
        g.engine.pointer_press(screen_of("piece"));
        g.engine.step();
        EXPECT_EQ(logs_since(before), c.press_logs);
        EXPECT_EQ(shown_hands(), all_but(c.hidden_after_press));
        // Marker 6 is the one case whose press starts the sound, and it must be silent again after
        // the release frame.
        EXPECT_EQ(sound->is_playing(), c.marker == 6);

        before = g.texts("log").size();
        g.engine.pointer_release();
        g.engine.step();
        EXPECT_EQ(logs_since(before), c.release_logs);
        EXPECT_EQ(shown_hands(), all_but(c.hidden_after_release));
        EXPECT_FALSE(sound->is_playing());
    }
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

// Positions come before the hand lookups: a scene without the hands still drags
// and returns pieces, with an error for each failed lookup.
TEST(DragWithoutHands, StillDragsAndReturnsWithAnError) {
    reset_statics();
    SceneDir dir;
    auto scene = fixture_json("menus_drag");
    auto& objs = scene["objects"];
    objs.erase(std::remove_if(objs.begin(), objs.end(),
                              [](const nlohmann::json& o) {
                                  // Finding "hand" at position 0 is a prefix test, so the
                                  // "hands34" group goes as well. The zone is dropped too, since
                                  // this test registers no MenusTestZone.
                                  auto n = o.value("name", "");
                                  return n.rfind("hand", 0) == 0 || n == "zone";
                              }),
               objs.end());
    dir.write("bare", scene);
    Game g(dir);
    g.load("bare");
    // Marker 4 hides four hands on a press, and all four are absent here. The press still adds a
    // single error, and the release one more, which gives the totals 1 and 2 below.
    GameManager::Instance().i = 4;
    const Vec3 start = g.obj("piece")->position();
    g.engine.pointer_press(g.engine.world_to_screen(start));
    g.engine.step();
    EXPECT_EQ(GameManager::Instance().is_old_position, start);
    EXPECT_EQ(g.errors(), 1u);
    EXPECT_EQ(g.count("log", "i m in drag count obj2 down4"), 1u);
    g.engine.pointer_move(Vec2{10, 10});
    g.engine.step();
    // Shows that the piece really moved, without which the return check below would pass
    // trivially.
    EXPECT_NE(g.obj("piece")->position(), start);
    g.engine.pointer_release();
    g.engine.step();
    EXPECT_EQ(g.obj("piece")->position(), start);
    EXPECT_EQ(g.errors(), 2u);
}

TEST_F(DragTest, EventsRaiseTheirSubscribersUntilUnsubscribed) {
    Drag& drag = *g.obj("piece")->get<Drag>();
    std::map<std::string, int> calls;
    // Only this subscription's handle is kept, because it is the one removed later. The second
    // subscriber to the same event must go on being called.
    auto down = drag.ActionDownEvent.subscribe([&] { ++calls["down"]; });
    drag.ActionDownEvent.subscribe([&] { ++calls["down2"]; });
    drag.ActionMoveEvent.subscribe([&] { ++calls["move"]; });
    drag.ActionUpEvent.subscribe([&] { ++calls["up"]; });

    g.engine.pointer_press(screen_of("piece"));
    g.engine.step();  // press and the first drag step
    g.engine.step();
    g.engine.pointer_release();
    g.engine.step();
    // Comparing whole maps also rejects calls that were not expected. The two moves are the drag
    // step within the press frame and the one in the frame after it.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"down", 1}, {"down2", 1}, {"move", 2}, {"up", 1}}));

    // After this the second press may reach only "down2": its count goes from 1 to 2 while "down"
    // stays at 1.
    drag.ActionDownEvent.unsubscribe(down);
    g.engine.pointer_press(screen_of("piece"));
    g.engine.step();
    EXPECT_EQ(calls["down"], 1);
    EXPECT_EQ(calls["down2"], 2);
}

TEST_F(DragTest, AddingDragAddsABoxCollider) {
    auto obj = g.engine.create_object("new piece");
    // Only Drag is asked for, by its type name; the collider checked below has to come along with
    // it.
    g.engine.add_component(*obj, "Drag");
    EXPECT_TRUE(obj->get<Drag>());
    EXPECT_TRUE(obj->get<engine::BoxCollider>());
}

TEST(DragNDrop, MovesTheWheelToThePointerAndPutsItsOwnObjectBack) {
    reset_statics();
    SceneDir dir;
    dir.fixture("menus_ui_drag");
    Game g(dir);
    g.load("menus_ui_drag");
    const Vec3 home = g.obj("dragger")->position();

    g.engine.pointer_press(Vec2{480, 320});
    g.engine.step();
    g.engine.pointer_move(Vec2{600, 400});
    g.engine.step();
    // The wheel takes the pointer's pixel position as it is, with z 0 and no grip offset, unlike a
    // piece moved by Drag.
    EXPECT_EQ(g.obj("wheel")->position(), (Vec3{600, 400, 0}));
    // The static item refers to the wheel during the drag, not to the dragger, and must be empty
    // again after the release.
    EXPECT_TRUE(dragNdrop::item == g.obj("wheel"));
    g.engine.pointer_move(Vec2{620.5f, 410});
    g.engine.step();
    EXPECT_EQ(g.obj("wheel")->position(), (Vec3{620.5f, 410, 0}));

    g.engine.pointer_release();
    g.engine.step();
    // The release puts back the dragger alone; the wheel keeps the last pointer position.
    EXPECT_EQ(g.obj("dragger")->position(), home);
    EXPECT_EQ(g.obj("wheel")->position(), (Vec3{620.5f, 410, 0}));
    EXPECT_FALSE(dragNdrop::item);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

}  // namespace
