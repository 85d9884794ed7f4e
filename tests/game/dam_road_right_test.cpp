// The road stage's right button: open home intervals and exact heights, the newest slab
// picking the stop, the round starts, the iron-frame opening and its 5 s lock; the down
// button's exact stops; the variant's exact tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

// One press of the right button on a fresh stage. `what` names the case in a failure, and `setup`
// moves the settled scene into the state under test.
struct Case {
    const char* what;
    std::function<void(Road&)> setup;
    const char* expected;  // the row's log line, or nullptr for a press that does nothing
};

// Changes only the x, so "loader1" keeps the height and depth the settled stage gave it.
void home_at(Road& r, float x) { r.set_x("loader1", x); }

// Each case builds its own Road, so nothing loaded or moved by one row reaches the next. `holder`
// picks the object whose handler is pressed; "variant" is in the scene only when `variant` is
// true, so the two go together.
void run_cases(const std::vector<Case>& cases, const std::string& holder = std::string(game::dam_master_holder),
               bool variant = false) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty std::function is written out because a bare {} cannot be an operand of ?:.
        // Road takes it as "no edit".
        Road r(variant ? add_variant : std::function<void(nlohmann::json&)>{});
        c.setup(r);
        r.g.steps(1);  // the frame update sees the set-up first
        auto lines = r.lines_during([&] { r.press("moveright", holder); });
        // The whole list is compared, so a second row firing in the same press fails as surely as
        // a wrong one. In the other branch lines.front() is evaluated only when the check fails,
        // that is, when there is a line to show.
        if (c.expected)
            EXPECT_EQ(lines, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(r.errors(), 0u) << r.error_text();
    }
}

TEST(RoadRight, HomeBoundsAreOpenAndHeightsExact) {
    // Returns a setup rather than running one. The inner lambda copies x, since the outer call has
    // ended by the time run_cases uses it.
    auto round1_trip = [](float x) {
        return [x](Road& r) {
            r.load({"road (1)"});
            home_at(r, x);
        };
    };
    auto round4_trip = [](float x) {
        return [x](Road& r) {
            r.load({"road41"});
            home_at(r, x);
        };
    };
    // The full first round and the height are held right here, so x alone decides the outcome.
    auto round2_start = [](float x) {
        return [x](Road& r) {
            r.load_round(1);
            r.set_y("bg", 1.85f);
            home_at(r, x);
        };
    };
    // "loader1" is left at its opening x of -14.12, which is inside the home interval, so only the
    // height of "bg" can refuse the press.
    auto round2_trip = [](float bg) {
        return [bg](Road& r) {
            r.load({"road21"});
            r.set_y("bg", bg);
        };
    };
    auto round4_start = [](float bg) {
        return [bg](Road& r) {
            r.set_x("loader2", -14.12f);
            r.set_y("bg", bg);
        };
    };
    // The upper bound differs by row: -14.105 is outside round 1's interval but still inside round
    // 4's, which ends at -14.1. The round 2 start has the widest one, from -14.15 to -14.0.
    run_cases({
        {"round 1 at home", round1_trip(-14.12f), "i m in 1st round1"},
        {"round 1 on the last stretch home", round1_trip(-14.125f), "i m in 1st round1"},
        {"round 1 just past home", round1_trip(-14.115f), "i m in 1st round1"},
        {"round 1 at -14.13", round1_trip(-14.13f), nullptr},
        {"round 1 at -14.11", round1_trip(-14.11f), nullptr},
        {"round 4 at -14.105", round4_trip(-14.105f), "i m in 1st round4"},
        {"round 4 at -14.1", round4_trip(-14.1f), nullptr},
        {"round 2 start at -14.14", round2_start(-14.14f), "i m in 2st round"},
        {"round 2 start at -14.01", round2_start(-14.01f), "i m in 2st round"},
        {"round 2 start at -14.15", round2_start(-14.15f), nullptr},
        {"round 2 start at -14.0", round2_start(-14.0f), nullptr},
        {"round 2 trip at bg 1.85", round2_trip(1.85f), "i m in 1st round1"},
        {"round 2 trip at bg 1.8", round2_trip(1.8f), nullptr},
        {"round 2 trip at bg 1.9", round2_trip(1.9f), nullptr},
        {"round 4 start at bg 10.4", round4_start(10.4f), "i m in 4rd round"},
        {"round 4 start at bg 10", round4_start(10), nullptr},
        {"round 4 start at bg 11", round4_start(11), nullptr},
    });
}

// With "road (1)" alone the press would log "i m in 1st round1" and drive to -4.98. Adding "road"
// must win over that row and send the loader to -6.01.
TEST(RoadRight, TheNewestSlabInTheBucketPicksTheStop) {
    Road r;
    r.load({"road (1)", "road"});
    auto lines = r.lines_during([&] { r.press("moveright"); });
    EXPECT_EQ(lines, std::vector<std::string>{"i m in road12"});
    // The buttons change over at the press itself, before the loader has moved to its stop.
    EXPECT_FALSE(r.active("btnright"));
    EXPECT_TRUE(r.active("btndown"));
    r.g.run_for(2.0);
    EXPECT_EQ(r.local("loader1").x, -6.01f);
    EXPECT_EQ(r.local("loader1").y, -1.13f);
    EXPECT_EQ(r.local("front").x, 3.72f);  // rest pose, bucket open
    EXPECT_TRUE(r.collider_on("front"));
    EXPECT_FALSE(r.shown("mud"));
    EXPECT_EQ(r.logs("i m in tyre stop"), 2u);  // loader2's drive-in, then this trip
}

TEST(RoadRight, RoundTwoStartsUntilItsFirstSlabIsInAndHidesThePlaceholders) {
    Road r;
    r.load_round(1);
    r.set_y("bg", 1.85f);
    r.press("moveright");
    EXPECT_EQ(r.logs("i m in 2st round"), 1u);
    for (const char* p : {"road9", "road10", "road11"}) EXPECT_FALSE(r.shown(p)) << p;
    r.g.run_for(2.2);
    EXPECT_EQ(r.local("loader1").x, -3.57f);

    // Back home before road21 went in: the round starts again, as the other rounds do.
    r.set_x("loader1", -14.12f);
    // The bucket still holds round 1 only and "bg" is still at 1.85, so putting the loader home is
    // enough to meet the start's conditions again.
    EXPECT_EQ(r.lines_during([&] { r.press("moveright"); }), std::vector<std::string>{"i m in 2st round"});
    r.g.run_for(2.2);
    EXPECT_EQ(r.local("loader1").x, -3.57f);

    // After round 2, with the first bar placed, the start does not run again, and the round-1
    // rows fail on the height.
    r.load_round(2);
    r.set_y("bg", 4.74f);
    // Without this bar under the frame, a full round 2 would make the press open the iron frame
    // and log "i m in 3rd floor".
    r.obj("iron-bar")->set_parent(r.obj("rodcollider"));
    r.set_x("loader1", -14.12f);
    auto lines = r.lines_during([&] { r.press("moveright"); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

// The count is tested for equality, not as a minimum: 13 and 15 are both refused. The last case
// keeps the count right and moves only "loader2".
TEST(RoadRight, RoundThreeWaitsForExactlyFourteenTipersAndLoaderTwoHome) {
    auto with = [](int count, float loader2_x) {
        return [count, loader2_x](Road& r) {
            r.gm().count = count;
            r.set_x("loader2", loader2_x);
        };
    };
    run_cases({
        {"count 14, loader2 home", with(14, -14.12f), "i m in 3rd round"},
        {"count 13", with(13, -14.12f), nullptr},
        {"count 15", with(15, -14.12f), nullptr},
        {"loader2 at -14.2", with(14, -14.2f), nullptr},
    });
}

// -14.27 is where the opening return leaves "loader2", not the -14.12 that round 3 asks for. A
// hundredth short, at -14.26, still counts as driving.
TEST(RoadRight, RoundOneNeedsTheBambooPlacedAndLoaderTwoExactlyParked) {
    auto with = [](float loader2_x) {
        return [loader2_x](Road& r) {
            r.obj("Bambo1")->set_parent(r.obj("collider1"));
            r.set_x("loader2", loader2_x);
        };
    };
    run_cases({{"parked", with(-14.27f), "i m in 1st round"}, {"still driving", with(-14.26f), nullptr}});

    Road r;
    with(-14.27f)(r);
    // Shown by hand first, so the check after the press proves that the press hides it.
    r.g.set_shown("hand4", true);
    r.press("moveright");
    EXPECT_FALSE(r.shown("hand4"));
    EXPECT_FALSE(r.active("btnright"));
    EXPECT_TRUE(r.active("btndown"));
    r.g.run_for(2.0);
    EXPECT_TRUE(r.shown("hand4"));  // wait_hand2
    r.g.run_for(0.2);
    EXPECT_EQ(r.local("loader1").x, -3.57f);
}

// Uses click rather than press: press calls the handler directly and would get past a disabled
// button, so it could not show the lock.
TEST(RoadRight, TheIronFrameOpensAtEveryPressUntilTheFirstBarIsPlacedAndLocksTheButtonFiveSeconds) {
    Road r;
    r.load_round(2);
    r.click("btnright");
    EXPECT_EQ(r.logs("i m in 3rd floor"), 1u);
    EXPECT_TRUE(r.shown("hand44"));
    EXPECT_TRUE(r.collider_on("rodcollider"));
    // 33 bars in all: the first has no number, the rest run from "iron-bar1" to "iron-bar32".
    for (int k = 0; k <= 32; ++k) {
        std::string bar = k == 0 ? "iron-bar" : "iron-bar" + std::to_string(k);
        EXPECT_TRUE(r.shown(bar) && r.collider_on(bar)) << bar;
    }
    // The lock disables the Button component and leaves the object active, so the button stays on
    // screen while it ignores clicks.
    EXPECT_TRUE(r.active("btnright"));
    EXPECT_FALSE(r.button_on("btnright"));

    r.g.run_for(4.9);
    r.click("btnright");  // locked: the click reaches nothing
    EXPECT_EQ(r.logs("i m in 3rd floor"), 1u);
    // 4.9 s, the frame run by the refused click and this 0.1 s together pass the 5 s mark.
    r.g.run_for(0.1);
    EXPECT_TRUE(r.button_on("btnright"));
    r.click("btnright");
    EXPECT_EQ(r.logs("i m in 3rd floor"), 2u);
    EXPECT_FALSE(r.button_on("btnright"));
    r.g.run_for(1.2);
    EXPECT_EQ(r.local("loader2"), (engine::Vec3{-8.83f, -1.65f, 0}));

    // Once "iron-bar" hangs under the frame, the row is over.
    r.obj("iron-bar")->set_parent(r.obj("rodcollider"));
    // The second opening locked the button again. Waiting this out means the next click does reach
    // the handler, so the unchanged count comes from the placed bar and not from the lock.
    r.g.run_for(5);
    r.click("btnright");
    EXPECT_EQ(r.logs("i m in 3rd floor"), 2u);
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

// The hand appears at the press, while the three bucket parts need up to a second to reach the
// pose, hence the two separate checks.
TEST(RoadDown, TheDigPoseNeedsLoaderOneExactlyAtAStop) {
    for (float stop : {-3.57f, -4.98f, -6.01f, -7.24f, -8.09f, -9.07f, -10.16f, -11.16f}) {
        SCOPED_TRACE(stop);
        Road r;
        r.set_x("loader1", stop);
        r.press("frontdown");
        EXPECT_TRUE(r.shown("hand42"));
        r.g.run_for(1.0);
        EXPECT_EQ(r.local("front"), (engine::Vec3{3.86f, -1.597943f, 0}));
        EXPECT_EQ(r.local("2"), (engine::Vec3{3.709758f, 0.4779941f, 0}));
        EXPECT_EQ(r.local("3"), (engine::Vec3{2.845224f, 0.8858971f, 0}));
    }
    // nextafter gives the closest float to -3.57 on the side of zero, the smallest possible miss.
    // The handler still runs and logs its line, but the bucket stays at its rest x of 3.72.
    for (float x : {std::nextafter(-3.57f, 0.0f), -14.12f}) {
        SCOPED_TRACE(x);
        Road r;
        r.set_x("loader1", x);
        r.press("frontdown");
        EXPECT_EQ(r.logs("i m in front down"), 1u);
        EXPECT_FALSE(r.shown("hand42"));
        r.g.run_for(1.0);
        EXPECT_EQ(r.local("front").x, 3.72f);
    }
}

// The same setups give different answers on the two scripts: at -14.125 with "road31" loaded the
// variant does nothing, while `damscript` starts the trip.
TEST(RoadVariant, HomeTestsAreExactAndTheIronFrameAlsoNeedsItsHeight) {
    const std::string variant = "variant";
    auto round3_trip = [](float x) {
        return [x](Road& r) {
            r.load({"road31"});
            home_at(r, x);
        };
    };
    auto iron_frame = [](float bg) {
        return [bg](Road& r) {
            r.load_round(2);
            r.set_y("bg", bg);
        };
    };
    auto round2_start = [](float bg) {
        return [bg](Road& r) {
            r.load_round(1);
            r.set_y("bg", bg);
        };
    };
    // The variant scene holds both instances wired to the same buttons, so the holder passed here
    // makes sure that only the variant's handler is called.
    run_cases(
        {
            {"round 3 at home", round3_trip(-14.12f), "i m in 1st round1"},
            {"round 3 on the last stretch home", round3_trip(-14.125f), nullptr},
            {"iron frame at 4.74", iron_frame(4.74f), "i m in 3rd floor"},
            {"iron frame at 4.7", iron_frame(4.7f), nullptr},
            {"round 2 start at 1.85", round2_start(1.85f), "i m in 2st round"},
            {"round 2 start at 1.8", round2_start(1.8f), nullptr},
        },
        variant, true);
    // The master `damscript` takes the last stretch home and any height for the iron frame.
    run_cases({{"damscript round 3 on the last stretch", round3_trip(-14.125f), "i m in 1st round1"},
               {"damscript iron frame at 4.7", iron_frame(4.7f), "i m in 3rd floor"}});
}

}  // namespace
