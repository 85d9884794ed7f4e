// The dam steps' trigger contact: materials in the mixing tray, the scoops of
// "loader4" (with its scoop trip after each drop) and the dam pieces.
#include <gtest/gtest.h>

#include "dam_steps_support.hpp"

using namespace dam_steps_test;

namespace {

const char* const kDamSound = "picking sound - click (1)";

struct MaterialRow {
    const char* source;
    int GameManager::*counter;
    const char* text;  // before the distance test (row 3 adds countvar)
    const char* hidden;
    const char* mix;
};
const MaterialRow kMaterials[] = {
    {"Concrete", &GameManager::countone, "i m in Concrete6", "Concrete4", "Concrete2"},
    {"Rat", &GameManager::counttwo, "i m in Rat", "sement4", "sement"},
    {"open-bag", &GameManager::countthree, "i m in open bag0", "open-bag4", "sement"},
};

class DropZonesTest : public ::testing::Test {
protected:
    void SetUp() override { s = Stage::open(); }
    Stage& g() { return *s; }
    void expect_no_error() { EXPECT_EQ(g().errors(), 0u) << g().error_text(); }

    // The tray as the wood end leaves it, "loader4" still at its start.
    void open_tray() {
        for (const char* name : {"Concrete", "Rat", "open-bag", "palcha", "Concrete4", "sement4", "open-bag4"})
            g().set_shown(name, true);
        for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) g().set_collider(name, true);
        g().steps(1);
    }
    void park_loader4() {
        g().obj("loader4")->set_local_position({-4.8f, -1.4f, 0});
        g().steps(1);
    }
    // The dam zone and its pieces as the down button's delayed call leaves them.
    void open_dam() {
        for (const char* name : {"damcollider", "door1", "door2", "door3", "door4", "box1", "box2"}) {
            g().set_collider(name, true);
            if (std::string(name) != "damcollider") g().set_shown(name, true);
        }
        g().steps(1);
    }
    std::unique_ptr<Stage> s;
};

TEST_F(DropZonesTest, AMaterialIsRefusedAtExactlyFiveFromTheTrayAndTakenJustInside) {
    for (const MaterialRow& row : kMaterials) {
        SCOPED_TRACE(row.source);
        s = Stage::open();
        open_tray();
        g().put_at_distance(row.source, "palcha", 5.0f);
        EXPECT_EQ(g().logs(row.text), 1u);
        EXPECT_EQ(g().gm().*row.counter, 0);
        EXPECT_EQ(g().gm().countvar, 0);
        EXPECT_TRUE(g().shown(row.hidden));
        EXPECT_TRUE(g().collider_on(row.source));

        g().put_at_distance(row.source, "palcha", 4.99f);
        EXPECT_EQ(g().gm().*row.counter, 1);
        EXPECT_EQ(g().gm().countvar, 1);
        EXPECT_FALSE(g().shown(row.hidden));
        EXPECT_TRUE(g().shown(row.mix));
        EXPECT_EQ(g().plays("diggiing (2)"), 1);
        for (const char* source : {"Concrete", "Rat", "open-bag"}) EXPECT_FALSE(g().collider_on(source)) << source;
        // The material is only counted: it keeps its Drag and its place in the scene.
        EXPECT_TRUE(g().has_drag(row.source));
        EXPECT_EQ(g().obj(row.source)->parent(), engine::Ref<engine::SceneObject>());
        expect_no_error();
    }
}

TEST_F(DropZonesTest, AFifthDropOfAMaterialIsRefusedWithoutALogLine) {
    open_tray();
    g().gm().countone = 4;
    g().gm().countvar = 4;
    g().put_at_distance("Concrete", "palcha", 1.0f);
    EXPECT_EQ(g().logs("i m in Concrete6"), 0u);
    EXPECT_EQ(g().gm().countone, 4);
    EXPECT_EQ(g().gm().countvar, 4);
    EXPECT_FALSE(g().shown("Concrete2"));
}

TEST_F(DropZonesTest, TheOpenBagLineCarriesTheDropsBeforeThisOne) {
    open_tray();
    g().gm().countvar = 7;
    g().put_at_distance("open-bag", "palcha", 1.0f);
    EXPECT_EQ(g().logs("i m in open bag7"), 1u);
    EXPECT_EQ(g().gm().countvar, 8);
}

TEST_F(DropZonesTest, AfterADropNoSourceCanBePickedUpUntilLoader4HasScooped) {
    open_tray();
    park_loader4();
    g().drag("Concrete", "palcha");
    ASSERT_EQ(g().gm().countone, 1);
    auto rat_home = g().obj("Rat")->position();
    // The tray is full: a press on a source reaches nothing.
    g().drag("Rat", "palcha");
    EXPECT_EQ(g().obj("Rat")->position(), rat_home);
    EXPECT_EQ(g().gm().counttwo, 0);
    EXPECT_EQ(g().logs("i m in Rat"), 0u);
    expect_no_error();
}

TEST_F(DropZonesTest, EachDropSendsLoader4OnAScoopTripWhoseReturnScoopsTheMix) {
    open_tray();
    park_loader4();
    EXPECT_EQ(g().logs("i m in loader4 trigger"), 0u);  // parked with no mix: nothing

    g().drag("Concrete", "palcha");
    EXPECT_TRUE(g().shown("Concrete2"));
    EXPECT_TRUE(g().playing("truck moving (2)"));
    g().run_for(2.0);  // out to -7.8 and back at speed 3
    EXPECT_EQ(g().logs("i m in loader4 trigger"), 1u);
    EXPECT_FALSE(g().shown("Concrete2"));
    EXPECT_FALSE(g().shown("Concrete2 (1)"));
    EXPECT_TRUE(g().shown("Concrete3"));
    for (const char* source : {"Concrete", "Rat", "open-bag"}) EXPECT_TRUE(g().collider_on(source)) << source;
    g().run_for(0.2);
    EXPECT_EQ(g().local("loader4"), (engine::Vec3{-4.8f, -1.4f, 0}));
    EXPECT_FALSE(g().playing("truck moving (2)"));  // tyrestop4 at the end of the way back
    g().run_for(1.0);
    EXPECT_EQ(g().obj("Concrete3")->local_scale().x, 0.16f);

    // The next source goes in: a sement drop is scooped by the second row.
    g().drag("Rat", "palcha");
    g().run_for(2.2);
    EXPECT_EQ(g().logs("i m in loader4 trigger2"), 1u);
    EXPECT_TRUE(g().shown("sement3"));
    EXPECT_EQ(g().plays("diggiing (2)"), 4);
    expect_no_error();
}

TEST_F(DropZonesTest, ALoader4Contact50OrMoreFromTheTrayOnlyLogs) {
    open_tray();
    for (const char* mix : {"Concrete2", "sement"}) g().set_shown(mix, true);
    g().put_at_distance("loader4", "palcha", 50.0f);
    EXPECT_EQ(g().logs("i m in loader4 trigger"), 1u);
    EXPECT_EQ(g().logs("i m in loader4 trigger2"), 0u);  // the stage ended at row 4
    EXPECT_TRUE(g().shown("Concrete2"));
    EXPECT_FALSE(g().shown("Concrete3"));
    EXPECT_EQ(g().plays("diggiing (2)"), 0);
}

TEST_F(DropZonesTest, TwelveDropsFillTheTrayAndTheStepClosesItTwoSecondsLater) {
    open_tray();
    park_loader4();
    const char* order[] = {"Concrete", "Rat", "open-bag", "Rat", "Concrete", "open-bag",
                           "open-bag", "Concrete", "Rat", "Rat", "open-bag", "Concrete"};
    for (const char* source : order) {
        g().drag(source, "palcha");
        g().run_for(2.2);
    }
    EXPECT_EQ(g().gm().countone, 4);
    EXPECT_EQ(g().gm().counttwo, 4);
    EXPECT_EQ(g().gm().countthree, 4);
    EXPECT_EQ(g().gm().countvar, 12);
    EXPECT_EQ(g().logs("i m in update false all"), 3u);  // once per instance
    EXPECT_FALSE(g().collider_on("palcha"));
    for (const char* source : {"Concrete", "Rat", "open-bag"}) EXPECT_FALSE(g().collider_on(source)) << source;
    EXPECT_TRUE(g().shown("hand5"));
    expect_no_error();
}

struct PieceRow {
    const char* name;
    const char* text;
    float x, y;
};
const PieceRow kPieces[] = {
    {"door1", "i m in Concrete1", -2.65f, 0.01f}, {"door2", "i m in Concrete2", -4.18f, -0.12f},
    {"door3", "i m in Concrete3", -5.47f, -0.14f}, {"door4", "i m in Concrete4", -6.95f, -0.11f},
    {"box1", "i m in Concrete5", -0.31f, -0.61f}, {"box2", "i m in Concrete6", -9.11f, -0.61f},
};

TEST_F(DropZonesTest, ADamPieceIsRefusedAt50AndSnapsIntoItsSlotJustInside) {
    open_dam();
    int n = 0;
    for (const PieceRow& row : kPieces) {
        SCOPED_TRACE(row.name);
        g().put_at_distance(row.name, "damcollider", 50.0f);
        ++n;
        EXPECT_EQ(g().logs(row.text), 1u);
        EXPECT_EQ(g().plays(kDamSound), 2 * n - 1);  // played before the distance test
        EXPECT_EQ(g().particles_of("Hitdam"), 2 * n - 1);
        EXPECT_TRUE(g().has_drag(row.name));
        EXPECT_EQ(g().gm().count2, n - 1);

        g().put_at_distance(row.name, "damcollider", 49.99f);
        EXPECT_FALSE(g().has_drag(row.name));
        EXPECT_FALSE(g().collider_on(row.name));
        EXPECT_EQ(g().obj(row.name)->parent(), g().obj("damcollider"));
        EXPECT_EQ(g().gm().count2, n);
        g().set_collider("damcollider", true);
    }
    g().run_for(12.0);
    for (const PieceRow& row : kPieces) {
        engine::Vec3 at = g().local(row.name);
        EXPECT_EQ(at.x, row.x) << row.name;
        EXPECT_EQ(at.y, row.y) << row.name;
        EXPECT_EQ(at.z, 0.0f) << row.name;  // put at the zone's depth, and kept
    }
    expect_no_error();
}

TEST_F(DropZonesTest, ARepeatedDownPressNeverCountsASnappedPieceAgain) {
    g().obj("loader4")->set_local_position({6.8f, -1.4f, 0});
    g().press("moveddown");
    g().run_for(3.1);
    ASSERT_TRUE(g().collider_on("damcollider"));
    for (const PieceRow& row : kPieces) g().drag(row.name, "damcollider");
    EXPECT_EQ(g().gm().count2, 6);
    g().run_for(3.0);  // every piece rests in its slot, inside the dam zone's trigger

    g().press("moveddown");
    g().run_for(3.1);  // wait_stop1 switches the snapped pieces' colliders back on
    for (const PieceRow& row : kPieces) EXPECT_TRUE(g().collider_on(row.name)) << row.name;
    g().steps(1);
    EXPECT_EQ(g().gm().count2, 6);
    for (const PieceRow& row : kPieces) {
        EXPECT_EQ(g().logs(row.text), 2u) << row.name;  // the log line and the snap sound stay
        EXPECT_EQ(g().local(row.name).x, row.x) << row.name;
        EXPECT_EQ(g().local(row.name).z, 0.5f) << row.name;  // dragged at its own depth, kept in the slot
    }
    EXPECT_EQ(g().plays(kDamSound), 12);
    expect_no_error();
}

TEST_F(DropZonesTest, AFrontWallSheetContactOnlyLogs) {
    open_tray();
    g().obj("Front-wall-sheet1")->set_name("Front-wall-sheet");
    g().obj("woodobj")->set_active(true);
    g().put_at_distance("Front-wall-sheet", "palcha", 1.0f);
    EXPECT_EQ(g().logs("i m in upperfront "), 1u);
    EXPECT_EQ(g().gm().countvar, 0);
    expect_no_error();
}

}  // namespace
