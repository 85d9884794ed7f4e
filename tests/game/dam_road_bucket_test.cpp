// The road stage's contacts: the bucket's strict reach of 2, pair loads, the bucket closed
// after a load until a pose opens it, and the bamboo piece.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dam_road_support.hpp"

using namespace dam_road_test;

namespace {

// The bucket with a trigger wide enough for contacts at any reach, lowered at the first stop but
// at world y 30, where nothing else lies.
void wide_bucket(nlohmann::json& scene) {
    each_object(scene["objects"], [](nlohmann::json& o) {
        if (o["name"] == "front") component(o, "BoxCollider")["size"] = {6, 6, 1};
    });
}

struct WideBucket : Road {
    WideBucket() : Road(wide_bucket) {
        set_local("loader1", {-3.57f, 30, 0});
        set_local("front", {3.86f, 0, 0});  // the dig pose's x
        g.steps(1);
    }
    // The slab enters the bucket's trigger `dy` above the bucket, one contact phase.
    void touch(const std::string& slab, float dy) {
        engine::Vec3 bucket = obj("front")->position();
        obj(slab)->set_position({bucket.x, bucket.y + dy, 0});
        g.steps(1);
    }
    void leave(const std::string& slab) {
        obj(slab)->set_position({0, -30, 0});
        g.steps(1);
    }
    bool has_drag(const std::string& slab) { return g.has_drag(slab); }
};

TEST(RoadBucket, ASlabIsLoadedOnlyWhenItsContactBeginsCloserThanTwo) {
    WideBucket r;
    r.load_before("road21");  // the slab expected next
    r.touch("road21", 2);  // exactly 2
    EXPECT_EQ(r.logs("i m in collision 21"), 1u);  // logged before the test
    EXPECT_FALSE(r.in_bucket("road21"));
    EXPECT_TRUE(r.has_drag("road21"));

    r.touch("road21", 1.5f);  // still the same contact
    EXPECT_FALSE(r.in_bucket("road21"));

    r.leave("road21");
    r.touch("road21", 1.99f);
    EXPECT_TRUE(r.in_bucket("road21"));
    EXPECT_FALSE(r.has_drag("road21"));
    EXPECT_FALSE(r.shown("road21"));
    EXPECT_FALSE(r.collider_on("road21"));
    EXPECT_LT(engine::distance(r.obj("road21")->position(), r.obj("front")->position()), 2.0f);  // hangs where it entered
    EXPECT_FALSE(r.collider_on("front"));
    EXPECT_TRUE(r.shown("mud"));
    EXPECT_EQ(r.obj("mud")->parent(), r.obj("front"));
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

TEST(RoadBucket, TheBucketStaysClosedAfterALoadUntilAPoseOpensIt) {
    WideBucket r;
    r.load_before("road31");
    r.touch("road31", 0.5f);
    ASSERT_TRUE(r.in_bucket("road31"));
    r.touch("road32", 0.5f);
    EXPECT_FALSE(r.in_bucket("road32"));

    r.leave("road32");
    r.press("frontrot");  // the carry pose opens the bucket with the load still in it,
    r.g.run_for(0.2);
    EXPECT_TRUE(r.collider_on("front"));
    r.touch("road32", 0.5f);
    EXPECT_FALSE(r.in_bucket("road32"));  // but a raised bucket takes nothing
    r.leave("road32");
    r.press("frontdown");  // lowered again: the dig pose leaves the collider as it is
    r.g.run_for(1.1);
    r.touch("road32", 0.5f);
    EXPECT_TRUE(r.in_bucket("road32"));
}

TEST(RoadBucket, APairLoadTakesThePartnerFromWhereverItLies) {
    for (const char* pair : {"road7", "road28", "road38", "road48"}) {
        SCOPED_TRACE(pair);
        static const std::map<std::string, std::string> partners = {
            {"road7", "road8"}, {"road28", "road29"}, {"road38", "road39"}, {"road48", "road49"}};
        const std::string& partner = partners.at(pair);
        WideBucket r;
        r.load_before(pair);
        engine::Vec3 partner_at = r.obj(partner)->position();
        r.touch(pair, 0.5f);
        EXPECT_TRUE(r.in_bucket(pair));
        EXPECT_TRUE(r.in_bucket(partner));
        EXPECT_LT(engine::distance(r.obj(partner)->position(), partner_at), 1e-5f);
        EXPECT_FALSE(r.shown(partner));
        EXPECT_FALSE(r.collider_on(partner));
        EXPECT_FALSE(r.collider_on("front"));

        // The partner has no row of its own: its contact loads nothing.
        WideBucket alone;
        alone.load_before(pair);
        alone.touch(partner, 0.5f);
        EXPECT_FALSE(alone.in_bucket(partner));
        EXPECT_TRUE(alone.collider_on("front"));
    }
}

TEST(RoadBucket, TheBambooIsTakenAtAnyDistanceAndGlidesToItsSlot) {
    Road r;
    ASSERT_TRUE(r.shown("hand43"));
    r.g.drag("Bambo1", "collider1");
    EXPECT_EQ(r.obj("Bambo1")->parent(), r.obj("collider1"));
    EXPECT_FALSE(r.g.has_drag("Bambo1"));
    EXPECT_FALSE(r.collider_on("Bambo1"));
    EXPECT_FALSE(r.collider_on("collider1"));
    EXPECT_TRUE(r.shown("hand42"));
    EXPECT_FALSE(r.shown("hand43"));
    EXPECT_EQ(r.g.plays(kSnapSound), 1);
    r.g.run_for(2.0);
    EXPECT_EQ(r.local("Bambo1").x, 1.16f);
    EXPECT_EQ(r.local("Bambo1").y, 0.39f);
}

TEST(RoadBucket, TheVariantPlacesTheBambooWithoutTheSnapSound) {
    Road r([](nlohmann::json& scene) {
        each_object(scene["objects"], [](nlohmann::json& o) {
            if (o["name"] == "collider1") component(o, "damscript")["type"] = "draghandler";
        });
    });
    r.g.drag("Bambo1", "collider1");
    EXPECT_EQ(r.obj("Bambo1")->parent(), r.obj("collider1"));
    EXPECT_EQ(r.logs("i m in collision 1"), 1u);
    EXPECT_EQ(r.g.plays(kSnapSound), 0);
    EXPECT_EQ(r.errors(), 0u) << r.error_text();
}

}  // namespace
