// Transforms: exact world positions under identity ancestors, composition with
// parents, and re-parenting that keeps the world transform.
#include "test_support.hpp"

#include <cmath>

namespace enginetest {
namespace {

using engine::Vec3;

::testing::AssertionResult near(Vec3 got, Vec3 want, float tol = 1e-4f) {
    // The bound is inclusive and applies to each axis. A NaN compares false and so counts as a
    // failure.
    if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

class Transform : public EngineTest {};

// Compares floats with EXPECT_EQ, not near(): under identity ancestors a value must come through
// bit for bit, and a rounding error in the last digit fails the test.
TEST_F(Transform, WorldEqualsLocalExactlyUnderIdentityAncestors) {
    load("transforms");
    EXPECT_EQ(e().find("bg1")->position().x, -19.09f);
    EXPECT_EQ(e().find("bg1")->position().y, 3.1f);
    EXPECT_EQ(e().find("cenet")->position(), (Vec3{9.44f, -0.72f, 0}));

    auto grand = e().create_object("grand");
    auto parent = e().create_object("parent", grand);
    auto child = e().create_object("child", parent);
    // An ancestor turned and turned back is the identity again.
    parent->set_local_euler({0, 0, 90});
    (void)child->position();
    // The position was read while the parent was turned, so a world value remembered from then and
    // not dropped now would fail the exact checks below.
    parent->set_local_euler({0, 0, 0});
    for (float v : {9.44f, -19.09f, -14.12f, 36.17f, 0.1f, -0.72f, 3.566205f, 1e-7f, -5.92f, 17.87f}) {
        SCOPED_TRACE(v);
        child->set_local_position({v, -v, v / 3});
        EXPECT_EQ(child->position(), child->local_position());
        // Checks the opposite direction: a world position written must be stored unchanged as the
        // local one.
        child->set_position({v, v, -v});
        EXPECT_EQ(child->local_position(), (Vec3{v, v, -v}));
    }
}

TEST_F(Transform, ComposesParentPositionRotationAndScale) {
    struct Row {
        const char* what;
        Vec3 parent_pos, parent_rot, parent_scale, child_local, world;
    };
    // The two-axis rows tell the order of turns apart. In "x then y", (0, 1, 0) goes to (0, 0, 1)
    // about x and then to (1, 0, 0) about y; with y first it would end at (0, 0, 1). In "all
    // three", (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (5, 2, 0).
    std::vector<Row> rows{
        {"offset", {1, 2, 3}, {}, {1, 1, 1}, {1, 1, 0}, {2, 3, 3}},
        {"turn about z", {}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"turn about y", {}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
        {"turn about x", {}, {90, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
        // Euler angles apply z first, then x, then y.
        {"x then y", {}, {90, 90, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}},
        {"z then y", {}, {0, 90, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"scale", {}, {}, {2, 2, 2}, {1, 0.5f, 0}, {2, 1, 0}},
        {"all three", {5, 0, 0}, {0, 0, 90}, {2, 2, 2}, {1, 0, 0}, {5, 2, 0}},
    };
    load("stage");
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto parent = e().create_object("parent");
        parent->set_local_position(r.parent_pos);
        parent->set_local_euler(r.parent_rot);
        parent->set_local_scale(r.parent_scale);
        auto child = e().create_object("child", parent);
        child->set_local_position(r.child_local);
        EXPECT_TRUE(near(child->position(), r.world));
        EXPECT_TRUE(near(parent->transform_point(r.child_local), r.world));
        // The way back has to undo the same steps in reverse, so each row also checks the inverse.
        EXPECT_TRUE(near(parent->inverse_transform_point(r.world), r.child_local));
        e().destroy(parent);
    }
}

TEST_F(Transform, WorldRotationAddsUpTheChain) {
    load("stage");
    auto parent = e().create_object("parent");
    parent->set_local_euler({0, 0, 90});
    auto child = e().create_object("child", parent);
    child->set_local_euler({0, 0, 30});
    EXPECT_NEAR(child->euler().z, 120, 1e-3);
    child->set_euler({0, 0, 45});
    // 45 - 90 is -45; adding 360 before fmod makes -45 and 315 both pass as 315.
    EXPECT_NEAR(std::fmod(child->local_euler().z + 360.0f, 360.0f), 315, 1e-3);
    EXPECT_NEAR(std::fmod(child->euler().z + 360.0f, 360.0f), 45, 1e-3);
}

TEST_F(Transform, ReparentingKeepsTheWorldTransform) {
    load("stage");
    auto piece = e().create_object("piece");
    piece->set_position({5, 1, 0});
    piece->set_local_euler({0, 0, 10});
    auto truck = e().create_object("truck");
    truck->set_position({2, -1, 0});
    truck->set_local_euler({0, 0, 90});
    truck->set_local_scale({2, 2, 2});

    piece->set_parent(truck);
    EXPECT_TRUE(piece->parent() == truck);
    EXPECT_TRUE(near(piece->position(), {5, 1, 0}));
    EXPECT_NEAR(piece->euler().z, 10, 1e-3);
    // The truck is scaled by 2, so the piece needs a local scale of one half to keep its size.
    EXPECT_TRUE(near(piece->lossy_scale(), {1, 1, 1}));
    // The offset (5, 1) - (2, -1) is (3, 2); turned back by 90 degrees it is (2, -3), and divided
    // by the scale of 2 it is (1, -1.5).
    EXPECT_TRUE(near(piece->local_position(), {1, -1.5f, 0}));
    ASSERT_EQ(truck->children().size(), 1u);

    // Children ride with their parent.
    truck->set_position({3, -1, 0});
    EXPECT_TRUE(near(piece->position(), {6, 1, 0}));
    truck->set_local_euler({0, 0, 180});
    // The local (1, -1.5) scales to (2, -3), turns to (-2, 3) and lands at (1, 2) from the truck
    // at (3, -1).
    EXPECT_TRUE(near(piece->position(), {1, 2, 0}));

    piece->set_parent({});
    EXPECT_FALSE(piece->parent());
    EXPECT_TRUE(near(piece->position(), {1, 2, 0}));
    EXPECT_TRUE(near(piece->local_position(), {1, 2, 0}));
    EXPECT_TRUE(truck->children().empty());

    // Without keeping the world transform the local values stay.
    piece->set_local_position({1, 0, 0});
    piece->set_parent(truck, false);
    EXPECT_EQ(piece->local_position(), (Vec3{1, 0, 0}));
    // Scaled and turned, the local (1, 0) becomes (-2, 0), which added to (3, -1) gives (1, -1).
    EXPECT_TRUE(near(piece->position(), {1, -1, 0}));
}

TEST_F(Transform, ActiveStateFollowsTheParent) {
    load("stage");
    auto parent = e().create_object("panel");
    auto child = e().create_object("button", parent);
    parent->set_active(false);
    // The child's own flag is untouched; only the state combined with its ancestors changes, which
    // is why reactivating the parent is enough to bring it back.
    EXPECT_TRUE(child->active_self());
    EXPECT_FALSE(child->active_in_hierarchy());
    parent->set_active(true);
    EXPECT_TRUE(child->active_in_hierarchy());
    child->set_parent(e().create_object("hidden"));
    // The new parent is switched off after the move while the old one stays active, so the child
    // must be following the new one.
    child->parent()->set_active(false);
    EXPECT_FALSE(child->active_in_hierarchy());
}

}  // namespace
}  // namespace enginetest
