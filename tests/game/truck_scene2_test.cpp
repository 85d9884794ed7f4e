// "Scene2": the call-counter gates of the item table, the stop chain and the hint steps.
#include <gtest/gtest.h>

#include <memory>

#include "truck_support.hpp"

using namespace truck_test;

namespace {

// The fixture level with the ads object up, its truck resting on the drive-in stop.
struct Scene2 {
    // Declared before the level because members are built in this order: the Level takes the
    // folder in its constructor, and on teardown it goes first.
    SceneDir dir;
    Level g{dir};
    int contacts = 0;  // contacts the truck has heard so far

    Scene2() {
        reset_statics();
        // The scenes have to be in the folder before load_with_ads reads them. The LoadingScene
        // stub gives the hand-over at the level's end something to load.
        dir.fixture("truck_ads").fixture("truck_scene2").stub("LoadingScene");
        g.load_with_ads("truck_scene2");
        g.steps(1);  // the zero-length drive-in ends
    }
    // Contacts of no item until the call counter reaches `calls`.
    void count_up_to(int calls) {
        // Only the missing contacts are made: at 3 so far, count_up_to(10) touches the probe 7
        // times. `calls` must not be below `contacts`, since the counter can't be wound back.
        g.touch_times("probe", calls - contacts);
        contacts = calls;
    }
    // Tests go through this wrapper, not Level::touch, so that `contacts` stays in step. A refused
    // touch counts like a successful one.
    void touch(const std::string& item) {
        g.touch(item);
        ++contacts;
    }
};

class Scene2Test : public ::testing::Test {
protected:
    void SetUp() override { level = std::make_unique<Scene2>(); }
    void fresh() {
        // The old level is destroyed before the next one is built. Assigning straight from
        // make_unique would build the new one, and reset the statics, while the old one still
        // lived.
        level.reset();
        level = std::make_unique<Scene2>();
    }
    Level& g() { return level->g; }
    void count_up_to(int calls) { level->count_up_to(calls); }
    void touch(const std::string& item) { level->touch(item); }

    std::unique_ptr<Scene2> level;
};

TEST_F(Scene2Test, StartRaisesTheMarkerAndShowsTheFirstHintASecondLater) {
    EXPECT_EQ(g().gm().i, 1);
    EXPECT_EQ(g().logs("count i2 1"), 1u);
    EXPECT_EQ(g().engine.main_camera()->aspect, 1.5f);
    EXPECT_FALSE(g().playing("truck moving (1)"));  // the drive-in has ended: tyrestop stopped it
    EXPECT_FALSE(g().shown("hand-1"));
    g().run_for(1.0);
    EXPECT_TRUE(g().shown("hand-1"));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(Scene2Test, TheFirstThreeContactsAreIgnoredWhateverCausesThem) {
    touch("probe");
    touch("probe");
    // The third contact is the cable's own, and is refused although the two before it were the
    // probe's: the counter is shared by all of them.
    touch("cable");
    EXPECT_FALSE(g().on_board("cable"));
    EXPECT_TRUE(g().has_drag("cable"));
    EXPECT_EQ(g().particles(), 0);

    touch("cable");
    EXPECT_TRUE(g().on_board("cable"));
    EXPECT_FALSE(g().has_drag("cable"));
    EXPECT_FALSE(g().collider_on("cable"));
    EXPECT_EQ(g().particles(), 1);
    EXPECT_EQ(g().plays("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)"), 1);
    EXPECT_EQ(g().gm().counttool3, 1);
    EXPECT_TRUE(g().shown("hand-2"));
    // The cable has the truck as its parent at once, but it needs time to move to its slot, so the
    // position is read a second later.
    g().run_for(1.0);
    EXPECT_EQ(g().obj("cable")->local_position(), (engine::Vec3{1.87f, -0.14f, 0}));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

struct GateRow {
    const char* item;
    // The number of contacts that must come before the one that takes the item.
    int gate;
    const char* hand;
};

TEST_F(Scene2Test, AnItemRefusedBelowItsGateIsTakenOnceTheCountReachesIt) {
    const GateRow rows[] = {{"cement-bag", 10, "hand-3"}, {"cement-bag2", 10, "hand-3"}, {"logs", 10, "hand-5"},
                            {"bambo", 12, "hand-5"}};
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.item);
        // For gate 10 this makes 9 contacts; the item's first touch is the 10th and is refused,
        // its second is the 11th and is taken.
        count_up_to(row.gate - 1);
        touch(row.item);  // refused: no particles, no sound, the piece keeps its Drag
        EXPECT_FALSE(g().on_board(row.item));
        EXPECT_TRUE(g().has_drag(row.item));
        EXPECT_EQ(g().particles(), 0);
        EXPECT_EQ(g().plays("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)"), 0);

        touch(row.item);  // the refusal itself counted: the gate holds now
        EXPECT_TRUE(g().on_board(row.item));
        EXPECT_TRUE(g().shown(row.hand));
        // Ten or more contacts have happened by now, yet the count is 1: it follows items taken,
        // not contacts.
        EXPECT_EQ(g().gm().counttool3, 1);
        // The next row needs a contact count of zero and unplayed particles and sound, or its
        // refusal checks would fail.
        fresh();
    }
}

TEST_F(Scene2Test, TheIronIsMeasuredFromTheLogs) {
    count_up_to(15);
    touch("iron");  // logs lie far from the truck
    EXPECT_FALSE(g().on_board("iron"));
    EXPECT_TRUE(g().has_drag("iron"));
    EXPECT_EQ(g().particles(), 1);  // played before the distance test
    EXPECT_EQ(g().plays("short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)"), 0);

    // Exactly 10 is refused, just below is taken.
    g().put_truck(0, 0);
    // A touch puts the iron at the truck's position, here the origin, so logs at y = 10 are
    // exactly 10 away from it.
    g().obj("logs")->set_position({0, 10, 0});
    touch("iron");
    EXPECT_FALSE(g().on_board("iron"));
    g().obj("logs")->set_position({0, 9.99f, 0});
    touch("iron");
    EXPECT_TRUE(g().on_board("iron"));
    EXPECT_TRUE(g().shown("hand-6"));
    g().run_for(1.0);
    EXPECT_EQ(g().obj("iron")->local_position(), (engine::Vec3{2.249997f, 0.04000006f, 0.180003f}));
}

TEST_F(Scene2Test, SlotsWithoutZKeepTheLocalZAndItemsWithoutSlotStayOnTheTruck) {
    count_up_to(10);
    touch("logs");
    touch("cement-bag");
    // Bambo has to come last: its gate is 12, and the ten probe contacts plus logs and cement-bag
    // make exactly 12 before it.
    touch("bambo");
    g().run_for(1.0);
    EXPECT_EQ(g().obj("logs")->local_position(), (engine::Vec3{2.599999f, 0.21f, 0.2200035f}));
    EXPECT_EQ(g().obj("bambo")->local_position(), (engine::Vec3{2.600001f, 0.28f, 0}));
    // The touch placed the bag at the truck's own position, and with no slot to move to, its local
    // position stays zero.
    EXPECT_EQ(g().obj("cement-bag")->local_position(), (engine::Vec3{0, 0, 0}));
}

struct RuleOneRow {
    float world_x;
    bool drives;
};

TEST_F(Scene2Test, RuleOneNeedsTheTruckStrictlyLeftOfItsStop) {
    const RuleOneRow rows[] = {{10.6f, false}, {10.599f, true}, {-2.88f, true}};
    for (const RuleOneRow& row : rows) {
        SCOPED_TRACE(row.world_x);
        g().put_truck(row.world_x, -0.72f);
        g().press_forward();
        g().run_for(0.5);
        // One check serves both outcomes: the truck must have left its starting x when the row
        // says it drives, and must still be exactly there when not.
        EXPECT_EQ(g().truck_at().x != row.world_x, row.drives);
        if (row.drives) {
            g().run_for(3.0);
            EXPECT_EQ(g().truck_at().x, 10.6f);
            EXPECT_NE(g().obj("cable")->local_scale(), (engine::Vec3{1, 1, 1}));  // pulsing
        }
        fresh();
    }
}

TEST_F(Scene2Test, APressWithAGroupPartlyOnBoardMovesNothingButShowsHand2Later) {
    g().put_truck(10.6f, -0.72f);
    count_up_to(3);
    touch("cable");
    // Taking the cable has already shown this hand. It is hidden again so that its return can only
    // come from the press.
    g().set_shown("hand-2", false);
    for (const char* h : {"hand-1", "hand-4", "hand-7", "hand-8"}) g().set_shown(h, true);

    g().press_forward();
    g().steps(1);
    EXPECT_EQ(g().plays("truck moving (1)"), 2);  // the start and this press
    EXPECT_EQ(g().plays("click (1)"), 1);
    for (const char* h : {"hand-1", "hand-4", "hand-7", "hand-8"}) EXPECT_FALSE(g().shown(h)) << h;
    g().run_for(1.9);
    EXPECT_FALSE(g().shown("hand-2"));
    g().run_for(0.1);
    EXPECT_TRUE(g().shown("hand-2"));
    EXPECT_EQ(g().truck_at().x, 10.6f);
    EXPECT_TRUE(g().playing("truck moving (1)"));  // nothing stops it until a later drive ends
}

TEST_F(Scene2Test, APressThatAsksAgainForTheDriveUnderWayLeavesTheForwardHandUp) {
    g().press_forward();
    g().run_for(0.5);  // on the way to the first stop
    count_up_to(3);
    for (const char* item : {"cable", "iron-roll", "leve", "Setting-wheel", "p1"}) touch(item);
    // Five items bring counttool3 to 5, and the frame update then runs the hint step that shows
    // hand-4.
    g().steps(2);
    ASSERT_TRUE(g().shown("hand-4"));  // the group's count shows the forward hand
    int clicks = g().plays("click (1)");

    g().press_forward();  // the first stop's drive again
    g().steps(1);
    // The click proves the press was heard, so hand-4 staying up is not the result of a lost
    // press.
    EXPECT_EQ(g().plays("click (1)"), clicks + 1);
    g().run_for(3);
    EXPECT_EQ(g().truck_at().x, 10.6f);
    EXPECT_TRUE(g().shown("hand-4"));

    // At the stop the same press drives on.
    g().press_forward();
    g().steps(1);
    EXPECT_FALSE(g().shown("hand-4"));
    g().run_for(2);
    EXPECT_EQ(g().truck_at().x, 17.83f);
}

TEST_F(Scene2Test, TheStopChainTestsTheLaterGroupsFirst) {
    g().put_truck(29.04f, -0.72f);
    // Twelve contacts let logs in as the 13th and bambo as the 14th. The earlier groups stay off
    // the truck, and the press still drives on to 37.8.
    count_up_to(12);
    touch("logs");
    touch("bambo");
    g().press_forward();
    g().run_for(3.0);
    EXPECT_EQ(g().truck_at().x, 37.8f);
    EXPECT_NE(g().obj("iron")->local_scale(), (engine::Vec3{1, 1, 1}));
    EXPECT_FALSE(g().playing("truck moving (1)"));
}

TEST_F(Scene2Test, APressWithEverythingOnBoardEndsTheLevelASecondLater) {
    // Setting the counter is enough: no item is on the truck here, so the ending depends on the
    // count and not on what has been loaded.
    g().gm().counttool3 = 14;
    g().press_forward();
    g().run_for(0.95);
    EXPECT_FALSE(g().engine.scene_load_pending());
    g().run_for(0.05);
    EXPECT_EQ(LoadingScene::SceneNumber, 3);
    // The load is only requested at first; the scene's name changes in the following frame.
    g().steps(1);
    EXPECT_EQ(g().engine.scene_name(), "LoadingScene");
}

struct HintRow {
    int counter;
    const char* text;
    std::vector<const char*> hidden, shown;
};

// The bump moves the counter off the value that fired, which is why three frames give one log
// line. The rows allow for it: 5 becomes 6, two more items make 8, that becomes 9, two more make
// 11, that becomes 12, one more makes 13, and the last bump gives 14.
TEST_F(Scene2Test, EachHintStepActsOnceAndBumpsTheCounter) {
    const HintRow rows[] = {{5, "count tool3 5", {"hand-2"}, {"hand-4", "hand-3"}},
                            {8, "count tool3+1  8", {"hand-3"}, {"hand-5", "hand-7"}},
                            {11, "count tool3 11", {"hand-5"}, {"hand-6", "hand-8"}},
                            {13, "count tool3 13", {"hand-6", "hand-5"}, {"hand-9"}}};
    for (const HintRow& row : rows) {
        SCOPED_TRACE(row.text);
        // Raised first so that finding them hidden afterwards proves the step did it.
        for (const char* h : row.hidden) g().set_shown(h, true);
        g().gm().counttool3 = row.counter;
        g().steps(3);
        EXPECT_EQ(g().gm().counttool3, row.counter + 1);
        EXPECT_EQ(g().logs(row.text), 1u);
        for (const char* h : row.hidden) EXPECT_FALSE(g().shown(h)) << h;
        for (const char* h : row.shown) EXPECT_TRUE(g().shown(h)) << h;
    }
    // On a second pass the counter stands at 14 from the start: nothing fires.
    g().gm().counttool3 = 14;
    g().steps(3);
    EXPECT_EQ(g().gm().counttool3, 14);
}

TEST_F(Scene2Test, AHintStepWithAMissingHandIsTriedAgainNextFrame) {
    g().engine.destroy(g().obj("hand-4"));
    g().gm().counttool3 = 5;
    g().steps(2);
    // The log line comes before the failure and the bump would come after it, so the counter stays
    // at 5 and both frames log and fail alike.
    EXPECT_EQ(g().gm().counttool3, 5);
    EXPECT_EQ(g().logs("count tool3 5"), 2u);
    EXPECT_EQ(g().errors(), 2u);
}

// A plain TEST, because the fixture would bring up the ads object.
TEST(Scene2Start, WithoutTheAdsFacadeTheStartEndsAtTheBanner) {
    reset_statics();
    SceneDir dir;
    dir.fixture("truck_scene2");
    Level g(dir);
    g.load("truck_scene2");
    g.run_for(2.0);
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
    // One error in two seconds: unlike a hint step, the start is not tried again. The aspect is
    // set before it fails, while the marker, the drive sound and the first hint would come after.
    EXPECT_EQ(g.errors(), 1u);
    EXPECT_EQ(g.gm().i, 0);
    EXPECT_EQ(g.plays("truck moving (1)"), 0);
    EXPECT_FALSE(g.shown("hand-1"));
    EXPECT_EQ(g.obj("Panel")->local_position(), (engine::Vec3{356, -330, 0}));
}

}  // namespace
