// Round ends (newest complete round first, once, with the right button's 1.5 s lock),
// the stage close after round 4, and the top button's hand-over to the dam steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

// Checks what ending a round does by hanging chosen slabs in the bucket and then triggering
// movedown, either directly or through the down button. Results are read from the log lines, the
// button states and the resting places of the sliding background and panels. Several tests run
// against both script holders, damscript and the draghandler variant, because the two differ in
// the button lock and in where Panel3 stops. The last test leaves the rounds aside and presses the
// top button twice.
TEST(RoadEnds, OnlyTheNewestCompleteRoundEndsAndOnlyOnce) {
    struct Case {
        int complete;  // rounds 1 to `complete` hang in the bucket
        const char* text;
        float bg_y;
        const char* placeholder;
    };
    const Case cases[] = {{1, "i m in move down 1", 1.85f, nullptr},
                          {2, "i m in move down 2", 4.74f, "road20"},
                          {3, "i m in move down 31", 10.4f, "road30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Road r;
        for (int round = 1; round <= c.complete; ++round) r.load_round(round);
        // Round 4 stays one slab short, so it cannot end in place of the older rounds.
        r.load({"road41", "road42", "road43", "road44", "road45", "road46", "road47", "road48"});  // not road49
        // Comparing the whole list of lines also proves that no older complete round ended along
        // with the newest one.
        EXPECT_EQ(r.lines_during([&] { r.press("movedown"); }), std::vector<std::string>{c.text});
        if (c.placeholder) EXPECT_FALSE(r.shown(c.placeholder));
        EXPECT_FALSE(r.active("btndown"));
        EXPECT_TRUE(r.active("btnright"));
        r.g.run_for(1.0);
        EXPECT_EQ(r.local("bg").y, c.bg_y);
        EXPECT_EQ(r.local("bg").x, -3.2f);

        // `val` is set: no round ends again, the older ones neither.
        EXPECT_TRUE(r.lines_during([&] { r.press("movedown"); }).empty());
    }
}

TEST(RoadEnds, TheRightButtonIgnoresClicksForOneAndAHalfSecondsAfterARoundEnd) {
    Road r;
    r.load_round(1);
    r.obj("btndown")->set_active(true);  // as the last return trip of the round leaves it
    r.click("btndown");  // the down button runs frontdown, then movedown
    EXPECT_EQ(r.logs("i m in move down 1"), 1u);
    EXPECT_FALSE(r.button_on("btnright"));
    // The first click comes 1.0 s into the lock and is ignored; another 0.5 s reaches its end, and
    // the same click then starts round 2.
    r.g.run_for(1.0);
    r.click("btnright");
    EXPECT_EQ(r.logs("i m in 2st round"), 0u);
    r.g.run_for(0.5);
    EXPECT_EQ(r.logs("i m in wait btn"), 1u);
    r.click("btnright");
    EXPECT_EQ(r.logs("i m in 2st round"), 1u);
}

TEST(RoadEnds, TheVariantLeavesTheRightButtonUnlocked) {
    Road r(add_variant);
    r.load_round(1);
    r.press("movedown", "variant");
    EXPECT_EQ(r.logs("i m in move down 1"), 1u);
    EXPECT_TRUE(r.button_on("btnright"));
    // Waits past the 1.5 s of the other holder's lock, so a late unlock line would have appeared.
    r.g.run_for(2.0);
    EXPECT_EQ(r.logs("i m in wait btn"), 0u);
}

TEST(RoadEnds, RoundFourClosesTheStageAndSlidesInTheTopButton) {
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "draghandler" : "damscript");
        Road r(variant ? std::function<void(nlohmann::json&)>(add_variant) : nullptr);
        // Rounds 1 to 3 are not loaded, so the close depends on round 4 alone.
        r.load_round(4);
        // Shown by hand first, so that finding it hidden afterwards proves the close did it.
        r.g.set_shown("hand4", true);
        r.press("movedown", variant ? "variant" : std::string(game::dam_master_holder));
        EXPECT_EQ(r.logs("i m in move down 3"), 1u);
        EXPECT_FALSE(r.shown("road40"));
        EXPECT_FALSE(r.shown("hand4"));
        for (const char* gone : {"btndown", "btnright", "btnleft", "Panel", "Panel2"}) EXPECT_FALSE(r.active(gone)) << gone;
        EXPECT_TRUE(r.button_on("btnright"));  // no lock at the close
        r.g.run_for(2.0);
        EXPECT_EQ(r.local("bg").y, 18.37f);
        EXPECT_EQ(r.local("Panel3"), (engine::Vec3{-33, variant ? 211.0f : 50.0f, 0}));
        EXPECT_EQ(r.errors(), 0u) << r.error_text();
    }
}

TEST(RoadEnds, EveryTopPressHandsOverToTheDamStepsAgain) {
    Road r;
    // Switched on first, so the check below sees the press switch it off.
    r.obj("rodcollider")->get<engine::BoxCollider>()->set_enabled(true);
    r.click("btntop");
    EXPECT_TRUE(r.collider_on("woodcollider"));
    EXPECT_FALSE(r.collider_on("rodcollider"));
    r.g.run_for(0.5);
    // Pressed while the first hand-over is still under way. The two then run half a second apart:
    // at the next log check 2.0 s have passed since the first press but about 1.5 s since this
    // one, so one line is there. The hand5 line likewise comes once, then a second time within the
    // last 0.6 s.
    r.click("btntop");
    r.g.run_for(0.5);
    EXPECT_EQ(r.local("bg").y, 4.7f);
    r.g.run_for(1.0);
    EXPECT_EQ(r.logs("i m in topbtn move"), 1u);
    r.g.run_for(1.0);
    EXPECT_EQ(r.local("Panel3").y, 384.0f);
    EXPECT_EQ(r.local("Panel4"), (engine::Vec3{-407, -269, 0}));
    EXPECT_EQ(r.local("Panel5"), (engine::Vec3{384, -264, 0}));
    EXPECT_EQ(r.logs("hand5 active"), 1u);
    EXPECT_TRUE(r.shown("hand5"));
    r.g.run_for(0.6);
    EXPECT_EQ(r.logs("hand5 active"), 2u);
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

}  // namespace
