// The pit's iron-bar zone: the distance limit of its first two bars, whole-name matching,
// slots, the bar without a slot, and a bar that touches the zone again.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pit_support.hpp"

using namespace pit_test;
using engine::Vec3;

namespace {

const char* const kSnap = "short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)";

struct Bars {
    SceneDir dir;
    std::unique_ptr<Pit> g;
    Bars() {
        menus_test::reset_statics();
        dir.fixture("pit_bars");
        g = std::make_unique<Pit>(dir);
        g->load("pit_bars");
    }
    Vec3 zone() { return g->obj("collideobject2")->position(); }
    int sounds() { return g->obj(kSnap)->get<engine::AudioSource>()->play_count(); }
};

struct Drop {
    const char* bar;
    float distance;                 // from the zone, along x
    std::optional<Vec3> slot;       // where an accepted bar ends, local to the zone
};

TEST(PitIronBars, OnlyTheFirstTwoBarsMustBeWithinFiftyAndEachEndsAtItsSlot) {
    const Drop drops[] = {
        {"iron-bar", 50, std::nullopt},
        {"iron-bar", just_below(50), Vec3{7.81f, -6.32f, 0}},
        {"iron-bar (13)", 50, std::nullopt},
        {"iron-bar (13)", just_below(50), Vec3{7.48f, -6.32f, 0}},
        {"iron-bar (1)", 60, Vec3{5.67f, -6.41f, 0}},
        {"iron-bar2", 60, Vec3{5.31f, -4.55f, 0}},  // its own slot: names are never prefixes
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(std::string(d.bar) + " at " + std::to_string(d.distance));
        Bars b;
        Pit& g = *b.g;
        Vec3 at = b.zone() + Vec3{d.distance, 0, 0};
        ASSERT_EQ(engine::distance(at, b.zone()), d.distance);
        g.put(d.bar, at);
        if (!d.slot) {
            EXPECT_FALSE(g.obj(d.bar)->parent());
            EXPECT_TRUE(g.has_drag(d.bar));
            EXPECT_EQ(b.sounds(), 0);
            continue;
        }
        EXPECT_TRUE(g.under(d.bar, "collideobject2"));
        EXPECT_FALSE(g.has_drag(d.bar));
        EXPECT_TRUE(g.collider_on(d.bar));  // this zone leaves colliders on
        EXPECT_EQ(b.sounds(), 1);
        g.run_for(13.0);  // speed 5 over up to 62 units
        EXPECT_EQ(g.local(d.bar), *d.slot);
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

TEST(PitIronBars, NamesOutsideTheTableChangeNothing) {
    Bars b;
    Pit& g = *b.g;
    for (const char* name : {"Iron-bar", "iron-bar (4)", "iron-bar2 (7)", "iron-bar "}) {
        SCOPED_TRACE(name);
        g.put(name, b.zone());
        EXPECT_FALSE(g.obj(name)->parent());
        EXPECT_TRUE(g.has_drag(name));
    }
    EXPECT_EQ(b.sounds(), 0);
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

TEST(PitIronBars, TheBarWithoutASlotStaysWhereItTouched) {
    Bars b;
    Pit& g = *b.g;
    g.put("iron-bar2 (6)", b.zone() + Vec3{3, 1, 0});
    g.run_for(2.0);
    EXPECT_TRUE(g.under("iron-bar2 (6)", "collideobject2"));
    EXPECT_EQ(g.local("iron-bar2 (6)"), (Vec3{3, 1, 0}));
    EXPECT_EQ(b.sounds(), 1);
}

TEST(PitIronBars, ABarThatTouchesAgainIsSentToItsSlotAgain) {
    Bars b;
    Pit& g = *b.g;
    g.put("iron-bar (1)", b.zone());
    g.put("iron-bar (1)", b.zone() + Vec3{0, 100, 0});  // out of the trigger, still under the zone
    g.put("iron-bar (1)", b.zone() + Vec3{20, 0, 0});
    EXPECT_EQ(b.sounds(), 2);
    EXPECT_TRUE(g.under("iron-bar (1)", "collideobject2"));
    g.run_for(5.0);
    EXPECT_EQ(g.local("iron-bar (1)"), (Vec3{5.67f, -6.41f, 0}));
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

}  // namespace
