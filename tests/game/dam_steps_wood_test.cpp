// The wooden-wall drop zone: the sheet table (names, slots, the effects a sheet plays
// beyond the distance limit), the strict limit and the counted log line.
#include <gtest/gtest.h>

#include "dam_steps_support.hpp"
#include "tween/tween.hpp"

using namespace dam_steps_test;

namespace {

// Drops named sheets on the "woodcollider" zone of an opened stage and checks what each drop
// changes: parent, local position, drag, collider, effects, log lines and woodcount. One table
// gives each sheet's slot and the effects expected of it at the limit, and the looping tests walk
// its rows. The fixture presses "moveright" and steps one frame before every test body. Its effect
// counters are running totals, so a loop compares differences.
struct SheetRow {
    const char* name;
    float x, y;
    bool particles, sound;  // already played beyond the limit
};
// Row order matters to the first test: Front-wall-sheet5 must stay ninth, because its expected log
// line carries the count left by the eight rows before it.
const SheetRow kSheets[] = {
    {"left-side-wall-shee7", -3.83f, -3.32f, false, false},  {"left-side-wall-shee6", -3.83f, -3.77f, true, false},
    {"left-side-wall-shee1", -3.83f, -4.43f, true, false},   {"left-side-wall-shee2", -3.83f, -5.12f, true, false},
    {"left-side-wall-shee3", -3.83f, -5.81f, true, true},    {"left-side-wall-shee4", -3.83f, -6.45f, false, false},
    {"left-side-wall-shee5", -3.83f, -7.04f, false, true},   {"Front-wall-sheet6", 0.71f, -6.98f, true, true},
    {"Front-wall-sheet5", 0.6f, -3.44f, false, false},       {"Front-wall-sheet1", 0.71f, -4.0f, false, true},
    {"Front-wall-sheet2", 0.71f, -4.76f, false, false},      {"Front-wall-sheet3", 0.71f, -6.25f, true, true},
    {"Front-wall-sheet4", 0.71f, -5.51f, false, true},       {"Right-side-wall-sheet7", 5.13f, -7.07f, false, false},
    {"Right-side-wall-sheet6", 5.13f, -3.35f, false, false}, {"Right-side-wall-sheet1", 5.13f, -4.14f, false, false},
    {"Right-side-wall-sheet2", 5.13f, -4.82f, false, false}, {"Right-side-wall-sheet3", 5.13f, -5.51f, false, true},
    {"Right-side-wall-sheet4", 5.13f, -6.18f, false, false}, {"Right-side-wall-sheet5", 5.13f, -7.04f, false, false},
};

class WoodTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = Stage::open();
        g().press("moveright");  // the wood step: the sheets show and the zone opens
        g().steps(1);
    }
    Stage& g() { return *s; }
    int particles() { return g().particles_of("Hitrod"); }
    int sounds() { return g().plays("draging (1)"); }
    std::unique_ptr<Stage> s;
};

TEST_F(WoodTest, TwentySheetsDraggedOntoTheZoneSnapIntoTheirSlotsAndCountTwenty) {
    for (const SheetRow& row : kSheets) g().drag(row.name, "woodcollider");
    EXPECT_EQ(g().gm().woodcount, 20);
    // The count is checked right after the drags, but the slots only after three seconds, so the
    // snapped positions must also hold over time.
    g().run_for(3.0);
    for (const SheetRow& row : kSheets) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(g().obj(row.name)->parent(), g().obj("woodcollider"));
        EXPECT_FALSE(g().has_drag(row.name));
        EXPECT_FALSE(g().collider_on(row.name));
        // The slot's x and y; the local z it had right after re-parenting.
        EXPECT_EQ(g().local(row.name), (engine::Vec3{row.x, row.y, 0.25f}));
    }
    EXPECT_EQ(g().logs("i m in left-side-wall-shee7"), 1u);
    EXPECT_EQ(g().logs("i m in Front-wall-sheet5 8"), 1u);  // the ninth row, after eight snaps
    EXPECT_EQ(particles(), 20);  // each snap plays both effects once
    EXPECT_EQ(sounds(), 20);
    g().steps(1);
    EXPECT_TRUE(g().shown("hand52"));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(WoodTest, ASheetAt50IsLeftAloneButForItsTweensAndItsRowsEffects) {
    for (const SheetRow& row : kSheets) {
        SCOPED_TRACE(row.name);
        int p = particles(), snd = sounds();
        // A running tween towards x 100 makes the position check below meaningful: without it, a
        // sheet would stay still even if nothing stopped its tweens.
        tween::move_to(g().obj(row.name), {{"x", 100}, {"speed", 1}});
        // Exactly 50 lies on the refused side of the limit, and 49.99 below is accepted. For
        // left-side-wall-shee6 (true, false) the particle difference goes 1, then 2, and the sound
        // difference 0, then 1.
        g().put_at_distance(row.name, "woodcollider", 50.0f);
        engine::Vec3 at = g().obj(row.name)->position();
        g().steps(2);
        EXPECT_EQ(g().obj(row.name)->position(), at);  // its tweens were stopped
        EXPECT_EQ(particles() - p, row.particles ? 1 : 0);
        EXPECT_EQ(sounds() - snd, row.sound ? 1 : 0);
        EXPECT_TRUE(g().has_drag(row.name));
        EXPECT_EQ(g().gm().woodcount, 0);

        g().put_at_distance(row.name, "woodcollider", 49.99f);
        EXPECT_EQ(particles() - p, row.particles ? 2 : 1);
        EXPECT_EQ(sounds() - snd, row.sound ? 2 : 1);
        EXPECT_FALSE(g().has_drag(row.name));
        EXPECT_EQ(g().gm().woodcount, 1);
        // Back to zero so that the next row again expects 0 at the limit and 1 after its snap.
        g().gm().woodcount = 0;
    }
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(WoodTest, TheCountedSheetLogsTheCountBeforeItsSnap) {
    // Starting from 7 separates the two values: the log must show 7 and the counter must end at 8.
    g().gm().woodcount = 7;
    g().drag("Front-wall-sheet5", "woodcollider");
    EXPECT_EQ(g().logs("i m in Front-wall-sheet5 7"), 1u);
    EXPECT_EQ(g().gm().woodcount, 8);
}

TEST_F(WoodTest, ANameOutsideTheTableHasNoEffect) {
    // One added letter is enough to miss the table, so names must match exactly.
    g().obj("left-side-wall-shee7")->set_name("left-side-wall-sheet7");
    g().drag("left-side-wall-sheet7", "woodcollider");
    // At distance 1 this object is well inside the limit, so only its name can keep it from being
    // counted.
    g().put_at_distance("loader4", "woodcollider", 1.0f);
    EXPECT_EQ(g().gm().woodcount, 0);
    EXPECT_EQ(particles(), 0);
    EXPECT_EQ(sounds(), 0);
    EXPECT_TRUE(g().has_drag("left-side-wall-sheet7"));
    EXPECT_EQ(g().logs("i m in left-side-wall-sheet7"), 0u);
}

}  // namespace
