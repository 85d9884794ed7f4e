// The mixing tray against the timing of a child's drops: in "damscene" itself, where the view
// pans while "loader4" drives in, every accepted drop is scooped once; a right press while a
// mix waits does not pour, and the pour closes the tray, so "loader4" parks for the down button.
#include <gtest/gtest.h>

#include "dam_road_support.hpp"

namespace {

// "damscene" as the road stage hands it over: the wood placed and "loader3" home.
struct Site : dam_road_test::Road {
    Site() {
        gm().woodcount = 20;
        set_y("bg", 4.7f);
        g.steps(1);
    }
    // A handler of the master `Scene5`, as its button calls it, then one frame.
    void press(const std::string& method) {
        for (auto& c : obj(std::string(game::dam_master_holder))->components())
            if (c->type_name() == "Scene5") g.engine.guard_call(*c, method, [&] { c->call_method(method); });
        g.steps(1);
    }
    bool on_screen(const std::string& name) {
        engine::Vec2 p = g.engine.world_to_screen(obj(name)->position());
        engine::Vec2 s = g.engine.screen_size();
        return p.x >= 0 && p.x <= s.x && p.y >= 0 && p.y <= s.y;
    }
};

TEST(DamTrayTiming, EveryDropWhileLoader4DrivesInOrThePanRunsIsScoopedOnce) {
    int drops = 0;
    // From the top press until well after loader4 has parked and the view has come to rest.
    for (int after = 0; after <= 480; after += 6) {
        Site s;
        s.press("movetop");
        ASSERT_EQ(s.logs("i m in woodcounter"), 1u);
        s.g.steps(after);
        if (!s.on_screen("open-bag") || !s.on_screen("palcha")) continue;  // out of a finger's reach
        SCOPED_TRACE(after);
        s.g.drag("open-bag", "palcha");
        if (s.gm().countvar == 0) continue;
        ++drops;
        s.g.run_for(8);
        EXPECT_EQ(s.logs("i m in loader4 trigger2"), 1u);
        EXPECT_FALSE(s.shown("sement"));
        EXPECT_TRUE(s.shown("sement3"));
        for (const char* source : {"Concrete", "Rat", "open-bag"}) EXPECT_TRUE(s.collider_on(source)) << source;
        EXPECT_EQ(s.local("loader4"), (engine::Vec3{-4.8f, -1.4f, 0}));

        // The tray takes the next drop, and that one is scooped too.
        s.g.drag("Rat", "palcha");
        s.g.run_for(3);
        EXPECT_EQ(s.gm().countvar, 2);
        EXPECT_EQ(s.logs("i m in loader4 trigger2"), 2u);
        EXPECT_EQ(s.errors(), 0u) << s.error_text();
    }
    EXPECT_GT(drops, 20);  // the drops that a finger can make in that time were all tried
}

TEST(DamTrayTiming, APourWaitsForTheScoopAndThenClosesTheTray) {
    Site s;
    s.press("movetop");
    s.g.run_for(7);
    for (const char* source : {"Concrete", "Rat", "open-bag"}) {
        s.g.drag(source, "palcha");
        s.g.run_for(2.2);
    }
    ASSERT_EQ(s.gm().countvar, 3);
    s.g.drag("Concrete", "palcha");
    ASSERT_TRUE(s.shown("Concrete2"));
    s.press("moveright");  // the mix waits for loader4: no pour yet
    EXPECT_EQ(s.logs("i m right 5"), 0u);
    s.g.run_for(2.2);
    ASSERT_FALSE(s.shown("Concrete2"));

    s.press("moveright");
    EXPECT_EQ(s.logs("i m right 5"), 1u);
    for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) EXPECT_FALSE(s.collider_on(name)) << name;
    for (const char* hand : {"hand54", "hand55", "hand56", "hand57"}) EXPECT_FALSE(s.shown(hand)) << hand;
    // A drag of a source reaches nothing now; loader4 parks where the down button wants it.
    s.g.drag("Rat", "palcha");
    EXPECT_EQ(s.gm().countvar, 4);
    s.g.run_for(14);
    EXPECT_EQ(s.local("loader4").x, 6.8f);
    s.press("moveddown");
    EXPECT_EQ(s.logs("i m move down 2"), 1u);
    EXPECT_EQ(s.errors(), 0u) << s.error_text();
}

}  // namespace
