// The bamboo frame of both pit controllers: the distance limit, the half-second snap
// into each form's slots, and the drive-in once all eight pieces hang under the zone.
#include <gtest/gtest.h>

#include <memory>

#include "pit_support.hpp"

using namespace pit_test;
using engine::Vec3;

namespace {

struct Form {
    const char* script;
    float drive_in_x;
    Vec3 slot8, slot1;  // "bambo8" turns, "bambo1" does not
};

const Form forms[] = {
    {"Scene4", -2.09f, {-1.19f, -1.66f, 0}, {-0.1199999f, -0.69f, 0}},
    {"sceneFour", -1.82f, {0.2f, -1.52f, 0}, {-0.76f, -0.61f, 0}},
};

// The fixture's zone at the origin with a trigger wide enough to reach the distance limit.
struct Frame {
    SceneDir dir;
    std::unique_ptr<Pit> g;

    explicit Frame(const Form& form) {
        menus_test::reset_statics();
        auto scene = menus_test::fixture_json("pit_bamboo");
        for (auto& o : scene["objects"])
            if (o["name"] == "colliderobject") o["components"][1]["type"] = form.script;
        dir.write("pit_bamboo", scene);
        g = std::make_unique<Pit>(dir);
        g->load("pit_bamboo");
    }
    bool root(const std::string& name) { return !g->obj(name)->parent(); }
};

TEST(PitBamboo, APieceIsTakenOnlyStrictlyWithinSeventyAndARefusalLeavesNoTrace) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.script);
        Frame f(form);
        Pit& g = *f.g;

        g.put("bambo4", {70, 0, 0});
        g.run_for(0.6);
        EXPECT_TRUE(g.has_drag("bambo4"));
        EXPECT_TRUE(f.root("bambo4"));
        EXPECT_TRUE(g.collider_on("bambo4"));

        // Another object in the zone is no piece of the frame.
        g.put("bambo", {0, 0, 0});
        g.run_for(0.6);
        EXPECT_TRUE(g.has_drag("bambo"));
        EXPECT_TRUE(f.root("bambo"));

        g.put("bambo4", {0, 100, 0});
        g.put("bambo4", {just_below(70), 0, 0});
        EXPECT_FALSE(g.has_drag("bambo4"));  // at the contact
        EXPECT_TRUE(f.root("bambo4"));       // the rest of the snap waits half a second
        EXPECT_TRUE(g.collider_on("bambo4"));
        g.run_for(0.5);
        EXPECT_TRUE(g.under("bambo4", "colliderobject"));
        EXPECT_FALSE(g.collider_on("bambo4"));
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

TEST(PitBamboo, TheDriveInComesHalfASecondAfterTheLastPieceWithEachFormsSlots) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.script);
        Frame f(form);
        Pit& g = *f.g;

        for (const char* piece : {"bambo1", "bambo2", "bambo3", "bambo4", "bambo5", "bambo6"}) g.put(piece, {0, 0, 0});
        g.run_for(1.0);
        EXPECT_EQ(g.local("center").x, -12.0f);

        // The last two within half a second of each other: both snap.
        g.put("bambo7", {0, 0, 0});
        g.put("bambo8", {0, 0, 0});
        g.run_for(0.45);
        EXPECT_EQ(g.local("center").x, -12.0f);
        g.run_for(0.1);
        EXPECT_TRUE(g.under("bambo7", "colliderobject"));
        EXPECT_TRUE(g.under("bambo8", "colliderobject"));
        EXPECT_NE(g.local("center").x, -12.0f);

        g.run_for(3.0);
        EXPECT_EQ(g.local("center").x, form.drive_in_x);
        EXPECT_EQ(g.logs("i m in tyre stop"), 1u);
        EXPECT_EQ(g.local("bambo8"), form.slot8);
        EXPECT_EQ(g.obj("bambo8")->euler().z, -89.276f);
        EXPECT_EQ(g.local("bambo1"), form.slot1);
        EXPECT_EQ(g.obj("bambo1")->euler().z, 0.0f);
        EXPECT_EQ(g.errors(), 0u) << g.error_text();
    }
}

TEST(PitBamboo, AMissingPieceEndsEachCompleteCheckWithAnErrorAndTheMachineStays) {
    Frame f(forms[0]);
    Pit& g = *f.g;
    g.engine.destroy(g.obj("bambo3"));
    for (const char* piece : {"bambo8", "bambo7", "bambo6", "bambo5", "bambo4", "bambo2", "bambo1"}) g.put(piece, {0, 0, 0});
    g.run_for(1.0);

    // The checks of "bambo4", "bambo2" and "bambo1" reach the missing piece; the snaps before them stand.
    EXPECT_EQ(g.errors(), 3u) << g.error_text();
    EXPECT_NE(g.error_text().find("bambo3"), std::string::npos) << g.error_text();
    EXPECT_TRUE(g.under("bambo1", "colliderobject"));
    g.run_for(2.0);
    EXPECT_EQ(g.local("center").x, -12.0f);
}

}  // namespace
