// "Scene3": the call-counter gates, the distance limits, the stop chain, the hint
// switches, and ontrigger as a receiver of the truck's contacts.
#include <gtest/gtest.h>

#include <memory>

#include "truck_support.hpp"

using namespace truck_test;

namespace {

const char* const kSnapSound = "short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)";

// The fixture level with the ads object up, its truck resting on the drive-in stop.
// With `ontrigger`, that component hears the truck's contacts and the level script sits on a holder.
struct Scene3 {
    SceneDir dir;
    Level g{dir};
    int contacts = 0;

    explicit Scene3(bool ontrigger = false, bool ads = true) {
        reset_statics();
        auto scene = menus_test::fixture_json("truck_scene3");
        if (ontrigger) {
            for (auto& o : scene["objects"])
                if (o["name"] == "cenet") o["components"][2] = {{"type", "ontrigger"}};
            scene["objects"].push_back({{"name", "level"}, {"components", {{{"type", "sceneThree"}}}}});
        }
        dir.fixture("truck_ads").write("truck_scene3", scene).stub("LoadingScene");
        if (ads)
            g.load_with_ads("truck_scene3");
        else
            g.load("truck_scene3");
        g.steps(1);  // the zero-length drive-in ends
    }
    void count_up_to(int calls) {
        g.touch_times("probe", calls - contacts);
        contacts = calls;
    }
    void touch(const std::string& item) {
        g.touch(item);
        ++contacts;
    }
};

struct GateRow {
    const char* item;
    int gate;
    std::vector<const char*> hands;
};

const GateRow kGates[] = {{"p1", 1, {"hands35"}},           {"box", 4, {"hands35", "hands36"}},
                          {"door", 4, {"hands35", "hands36"}}, {"pol", 6, {"hands37"}},
                          {"stone", 10, {"hands37"}},         {"stone2", 10, {"hands37"}}};

TEST(Scene3Gates, AnItemRefusedBelowItsGateIsTakenOnceTheCountReachesIt) {
    for (const GateRow& row : kGates) {
        SCOPED_TRACE(row.item);
        Scene3 s;
        Level& g = s.g;
        s.count_up_to(row.gate - 1);  // for "p1" none: its refusal is the level's first contact
        s.touch(row.item);
        EXPECT_FALSE(g.on_board(row.item));
        EXPECT_TRUE(g.has_drag(row.item));
        EXPECT_EQ(g.particles(), 0);

        s.touch(row.item);
        EXPECT_TRUE(g.on_board(row.item));
        EXPECT_FALSE(g.has_drag(row.item));
        EXPECT_FALSE(g.collider_on(row.item));
        EXPECT_EQ(g.particles(), 1);
        EXPECT_EQ(g.plays(kSnapSound), 1);
        EXPECT_EQ(g.gm().counttool4, 2);  // 1, bumped at once by the frame update
        for (const char* h : row.hands) EXPECT_TRUE(g.shown(h)) << h;
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

TEST(Scene3Gates, SlotsAndTheStonesStayingWhereTheyTouched) {
    Scene3 s;
    Level& g = s.g;
    s.count_up_to(10);
    for (const char* item : {"p1", "box", "door", "pol", "stone"}) s.touch(item);
    g.run_for(1.0);
    EXPECT_EQ(g.obj("p1")->local_position(), (engine::Vec3{1.65f, -0.02000371f, 0}));
    EXPECT_EQ(g.obj("box")->local_position(), (engine::Vec3{2.81f, 0.43f, 0}));
    EXPECT_EQ(g.obj("door")->local_position(), (engine::Vec3{1.78f, 0.9400001f, 0}));
    EXPECT_EQ(g.obj("pol")->local_position(), (engine::Vec3{0.7100007f, 0.8899994f, 0}));
    EXPECT_EQ(g.obj("stone")->local_position(), (engine::Vec3{0, 0, 0}));
}

struct DistanceRow {
    const char* item;
    float offset;
    bool taken;
    int particles;
};

TEST(Scene3Gates, OnlyP1PlaysTheParticlesWhenItsDistanceRefusesIt) {
    const DistanceRow rows[] = {{"p1", 20, false, 1}, {"p1", 19.5f, true, 1}, {"box", 70, false, 0},
                                {"box", 69.5f, true, 1}};
    for (const DistanceRow& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " at " + std::to_string(row.offset));
        Scene3 s;
        Level& g = s.g;
        s.count_up_to(4);
        g.put_truck(0, 0);
        g.truck()->get<engine::BoxCollider>()->size = {200, 4, 1};  // a trigger reaching far out
        g.obj(row.item)->set_position({row.offset, 0, 0});
        g.steps(1);
        EXPECT_EQ(g.on_board(row.item), row.taken);
        EXPECT_EQ(g.particles(), row.particles);
        EXPECT_EQ(g.plays(kSnapSound), row.taken ? 1 : 0);
    }
}

TEST(Scene3Stops, APressAtTheFirstStopWithoutTheFirstItemActsOnNoRule) {
    Scene3 s;
    Level& g = s.g;
    g.run_for(1.2);  // "hands3" is up
    g.put_truck(5.14f, -0.19f);
    EXPECT_TRUE(g.shown("hands3"));
    g.press_forward();
    g.run_for(1.0);
    EXPECT_EQ(g.truck_at().x, 5.14f);
    EXPECT_TRUE(g.playing("truck moving (1)"));
    EXPECT_EQ(g.plays("button (1)"), 1);
    EXPECT_FALSE(g.shown("hands3"));
    EXPECT_FALSE(g.shown("hands34"));
    g.run_for(1.0);
    EXPECT_TRUE(g.shown("hands34"));
}

TEST(Scene3Stops, APressAtALaterStopBeforeItsGroupIsCompleteReissuesTheDrive) {
    Scene3 s;
    Level& g = s.g;
    s.count_up_to(4);
    s.touch("p1");
    s.touch("box");
    g.put_truck(13.41f, -0.31f);
    g.press_forward();
    g.steps(3);
    EXPECT_EQ(g.truck_at().x, 13.41f);
    EXPECT_FALSE(g.playing("truck moving (1)"));  // tyrestop of the zero-length drive
    g.run_for(0.5);
    EXPECT_NE(g.obj("box")->local_scale(), (engine::Vec3{1, 1, 1}));  // pulses again on the truck
    EXPECT_NE(g.obj("door")->local_scale(), (engine::Vec3{1, 1, 1}));
    EXPECT_GT(g.obj("Main Camera")->position().x, 0.0f);  // the camera heads for 9.96
    EXPECT_LT(g.obj("Main Camera")->position().x, 9.96f);
}

TEST(Scene3Stops, APressThatAsksAgainForTheDriveUnderWayLeavesTheForwardHandUp) {
    Scene3 s;
    Level& g = s.g;
    s.count_up_to(1);
    g.press_forward();
    g.run_for(0.5);  // on the way to the first stop
    s.touch("p1");   // put on board on the way: its count shows the forward hand
    g.steps(2);
    ASSERT_TRUE(g.shown("hands38"));
    int clicks = g.plays("button (1)");

    g.press_forward();  // the first stop's drive again
    g.steps(1);
    EXPECT_EQ(g.plays("button (1)"), clicks + 1);
    EXPECT_TRUE(g.shown("hands38"));
    g.run_for(3);
    EXPECT_EQ(g.truck_at(), (engine::Vec3{5.14f, -0.19f, 0}));
    EXPECT_TRUE(g.shown("hands38"));

    // At the stop the same press drives on, hiding the forward hand as every press from a stop does.
    g.press_forward();
    g.steps(1);
    EXPECT_FALSE(g.shown("hands38"));
    g.run_for(3);
    EXPECT_EQ(g.truck_at(), (engine::Vec3{13.41f, -0.31f, 0}));
}

TEST(Scene3Stops, TheStopsFollowTheItemsInXAndYAndTheLastArrivalLeaves) {
    Scene3 s;
    Level& g = s.g;
    s.count_up_to(10);
    struct Row {
        std::vector<const char*> load;
        engine::Vec3 stop;
        double seconds;
    };
    const Row rows[] = {{{}, {5.14f, -0.19f, 0}, 3},
                        {{"p1"}, {13.41f, -0.31f, 0}, 2.5},
                        {{"box", "door"}, {18.7f, -0.39f, 0}, 1.5},
                        {{"pol"}, {32.92f, -0.61f, 0}, 4}};
    for (const Row& row : rows) {
        for (const char* item : row.load) s.touch(item);
        g.press_forward();
        g.run_for(row.seconds);
        EXPECT_EQ(g.truck_at(), row.stop);
    }
    s.touch("stone");
    s.touch("stone2");
    g.gm().counttool4 = 9;  // the hint switch of the same frame still runs after the hand-over
    g.press_forward();
    while (g.truck()->local_position().x != 36.17f && g.engine.time() < 60) g.steps(1);
    EXPECT_FALSE(g.engine.scene_load_pending());
    g.steps(1);
    EXPECT_EQ(LoadingScene::SceneNumber, 4);
    EXPECT_TRUE(g.engine.scene_load_pending());
    EXPECT_EQ(g.engine.scene_name(), "truck_scene3");
    EXPECT_EQ(g.gm().counttool4, 10);
}

struct SwitchRow {
    int counter;
    const char* hidden;
    const char* shown;
};

TEST(Scene3Hints, EachSwitchFiresInOneFrameOnlyAndTheCounterIsLoggedEveryFrame) {
    Scene3 s;
    Level& g = s.g;
    const SwitchRow rows[] = {{1, "hands34", "hands38"}, {4, "hands35", "hands31"},
                              {6, "hands36", "hands32"}, {9, "hands37", "hands33"}};
    for (const SwitchRow& row : rows) {
        SCOPED_TRACE(row.counter);
        g.set_shown(row.hidden, true);
        g.gm().counttool4 = row.counter;
        size_t before = g.logs(engine::cat("count tool3 ", row.counter));
        g.steps(3);
        EXPECT_EQ(g.gm().counttool4, row.counter + 1);
        EXPECT_EQ(g.logs(engine::cat("count tool3 ", row.counter)), before + 1);
        EXPECT_FALSE(g.shown(row.hidden));
        EXPECT_TRUE(g.shown(row.shown));
    }
    // A second pass starts at 10: no switch ever fires.
    size_t before = g.logs("Counter number= 10");
    g.steps(4);
    EXPECT_EQ(g.gm().counttool4, 10);
    EXPECT_EQ(g.logs("Counter number= 10"), before + 4);
}

TEST(Scene3Receiver, WithOntriggerAloneItemsSnapButNoCounterOrHintMoves) {
    Scene3 s(true);
    Level& g = s.g;
    EXPECT_EQ(g.gm().i, 1);
    s.touch("p1");  // the first contact of ontrigger is refused too
    EXPECT_FALSE(g.on_board("p1"));
    s.touch("p1");
    EXPECT_TRUE(g.on_board("p1"));
    EXPECT_FALSE(g.has_drag("p1"));
    EXPECT_FALSE(g.collider_on("p1"));
    g.run_for(1.0);
    EXPECT_EQ(g.obj("p1")->local_position(), (engine::Vec3{1.65f, -0.02000371f, 0}));
    EXPECT_EQ(g.gm().counttool4, 0);
    EXPECT_FALSE(g.shown("hands35"));
    EXPECT_EQ(g.particles(), 0);
    EXPECT_EQ(g.plays(kSnapSound), 0);

    // The stop chain still follows the items' parents.
    g.put_truck(5.14f, -0.19f);
    g.obj("level")->send_message("moveforward");
    g.run_for(3.0);
    EXPECT_EQ(g.truck_at(), (engine::Vec3{13.41f, -0.31f, 0}));
    EXPECT_EQ(g.errors(), 0u) << g.error_text();
}

TEST(Scene3Start, WithoutTheAdsFacadeTheStartEndsAfterTheCameraAspect) {
    Scene3 s(false, false);
    Level& g = s.g;
    g.run_for(2.0);
    EXPECT_EQ(g.engine.main_camera()->aspect, 1.5f);
    EXPECT_EQ(g.errors(), 1u);
    EXPECT_EQ(g.plays("2 tools collecting (1)"), 0);
    EXPECT_EQ(g.gm().i, 0);
    EXPECT_FALSE(g.shown("hands3"));
    EXPECT_EQ(g.obj("Panel")->local_position(), (engine::Vec3{334, -330, 0}));
}

}  // namespace
