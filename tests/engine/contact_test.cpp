// Trigger contacts: reported once when an overlap begins, to both objects, and
// judged on oriented 3D boxes.
#include "test_support.hpp"

namespace enginetest {
namespace {

using engine::Vec3;

class Contact : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load("stage");
    }
    // "A": a trigger at the origin; "B": a solid box at `b_pos`; both 1x1x1.
    void pair(Vec3 b_pos) {
        a_ = probe_object("A");
        add_box(a_, {1, 1, 1}, true);
        b_ = probe_object("B", b_pos);
        add_box(b_);
    }
    // Adds up both directions, so one overlap between A and B counts as 2.
    size_t contacts() { return count_of("A.contact:B") + count_of("B.contact:A"); }
    engine::Ref<engine::SceneObject> a_, b_;
};

TEST_F(Contact, ReportedOnceToBothWhenTheOverlapBegins) {
    pair({3, 0, 0});
    e().step();
    EXPECT_EQ(contacts(), 0u);

    // Two unit boxes overlap while their centres are less than 1 apart on x: at 3 they are clear
    // of each other, at 0.5 they share half their width.
    b_->set_position({0.5f, 0, 0});
    e().step();
    EXPECT_EQ(count_of("A.contact:B"), 1u);
    EXPECT_EQ(count_of("B.contact:A"), 1u);
    steps(3);
    EXPECT_EQ(contacts(), 2u);  // still overlapping: no new contact

    // The step at this distance lets the overlap end. B then comes back from the other side, and
    // that is a second contact for both.
    b_->set_position({3, 0, 0});
    e().step();
    b_->set_position({-0.5f, 0, 0});
    e().step();
    EXPECT_EQ(count_of("A.contact:B"), 2u);
    EXPECT_EQ(count_of("B.contact:A"), 2u);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Contact, NeedsATriggerAndBothCollidersOnOnActiveObjects) {
    struct Row {
        const char* what;
        bool a_trigger, b_trigger, a_on, b_on, b_active, b_parent_active;
        bool contact;
    };
    // The first two rows touch and the rest change one thing at a time from the first, so a
    // failing row names the condition that was missed.
    for (Row r : {Row{"trigger and solid", true, false, true, true, true, true, true},
                  Row{"two triggers", true, true, true, true, true, true, true},
                  Row{"two solids", false, false, true, true, true, true, false},
                  Row{"trigger switched off", true, false, false, true, true, true, false},
                  Row{"solid switched off", true, false, true, false, true, true, false},
                  Row{"solid on an inactive object", true, false, true, true, false, true, false},
                  Row{"solid under an inactive parent", true, false, true, true, true, false, false}}) {
        SCOPED_TRACE(r.what);
        restart();
        load("stage");
        auto a = probe_object("A");
        add_box(a, {1, 1, 1}, r.a_trigger).set_enabled(r.a_on);
        // B hangs under a holder so that it can be inactive through its parent while active
        // itself.
        auto holder = e().create_object("holder");
        auto b = e().create_object("B", holder);
        // Well inside A's box, so the flags alone decide the outcome.
        b->set_position({0.3f, 0.2f, 0});
        b->add<Probe>();
        add_box(b, {1, 1, 1}, r.b_trigger).set_enabled(r.b_on);
        b->set_active(r.b_active);
        holder->set_active(r.b_parent_active);
        steps(2);
        EXPECT_EQ(count_of("A.contact:B"), r.contact ? 1u : 0u);
        // B's own count is judged just where B is active. A's count above covers every row.
        if (r.b_active && r.b_parent_active) {
            EXPECT_EQ(count_of("B.contact:A"), r.contact ? 1u : 0u);
        }
    }
}

// A collider that goes off and on again starts afresh, even when no frame ran in between to see it
// off. Comparing overlaps from frame to frame would miss the two rows with the same pause.
TEST_F(Contact, SwitchingOffAndOnWhileOverlappingIsANewContact) {
    struct Row {
        const char* what;
        bool trigger_side;  // switch A (the trigger) rather than B
        bool frame_between;  // a frame runs while it is off
        bool whole_object;   // switch the object instead of the collider
    };
    for (Row r : {Row{"solid collider, frame between", false, true, false},
                  Row{"solid collider, same pause", false, false, false},
                  Row{"trigger collider, frame between", true, true, false},
                  Row{"trigger collider, same pause", true, false, false},
                  Row{"object, frame between", false, true, true}}) {
        SCOPED_TRACE(r.what);
        restart();
        load("stage");
        pair({0.5f, 0, 0});
        e().step();
        // The first contact has to be in place, or the total of 2 below would not prove a second
        // one.
        ASSERT_EQ(count_of("A.contact:B"), 1u);
        auto& obj = r.trigger_side ? *a_ : *b_;
        auto& box = obj.get<engine::BoxCollider>().checked();
        if (r.whole_object)
            obj.set_active(false);
        else
            box.set_enabled(false);
        if (r.frame_between) e().step();
        if (r.whole_object)
            obj.set_active(true);
        else
            box.set_enabled(true);
        // Two steps, so that the renewed overlap is also shown to be reported once and not per
        // frame.
        steps(2);
        EXPECT_EQ(count_of("A.contact:B"), 2u);
        EXPECT_EQ(count_of("B.contact:A"), 2u);
    }
}

TEST_F(Contact, HandlersThatChangeTheSceneDuringDispatchAreSafe) {
    auto zone = probe_object("Z");
    // Wide enough to overlap all three pieces in the same frame, so the handler changes the scene
    // while other contacts are still to be dispatched.
    add_box(zone, {3, 3, 1}, true);
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    for (const char* n : {"P1", "P2", "P3"}) {
        pieces.push_back(probe_object(n, {0.2f, 0.1f, 0}));
        add_box(pieces.back());
    }
    // Turns off the collider being reported, moves its object under the zone and takes away the
    // component that would hear the same contact from the other side.
    probe("Z").on_contact = [](Probe& z, engine::Ref<engine::BoxCollider> other) {
        auto& piece = other->object();
        other->set_enabled(false);
        piece.set_parent(z.game_object());
        piece.remove<Probe>();
        note("removed:" + piece.name());
    };
    steps(3);
    EXPECT_EQ(errors(), 0u);
    for (auto& p : pieces) {
        std::string n = p->name();
        SCOPED_TRACE(n);
        EXPECT_EQ(count_of("Z.contact:" + n), 1u);
        EXPECT_TRUE(p->parent() == zone);
        EXPECT_FALSE(p->get<Probe>());
        // The index is checked before the loop below: a negative one turned into size_t would be
        // huge, and the loop would pass without looking at anything.
        int removed = index_of("removed:" + n);
        ASSERT_GE(removed, 0);
        // From that note on, no entry may begin with the piece's name and a dot, as its Probe is
        // gone. The rfind call with position 0 is a test for a prefix.
        for (size_t i = removed; i < trace().size(); ++i) EXPECT_NE(trace()[i].text.rfind(n + ".", 0), 0u);
    }
}

TEST_F(Contact, RemovingCollidersDuringDispatchIsSafe) {
    auto zone = probe_object("Z");
    add_box(zone, {3, 3, 1}, true);
    for (const char* n : {"P1", "P2", "P3"}) add_box(probe_object(n, {0.2f, 0, 0}));
    // Each contact removes the piece's collider, and P2's also removes the zone's, which is part
    // of the contacts still waiting.
    probe("Z").on_contact = [](Probe& z, engine::Ref<engine::BoxCollider> other) {
        auto& piece = other->object();
        piece.remove<engine::BoxCollider>();
        if (piece.name() == "P2") z.object().remove<engine::BoxCollider>();
    };
    steps(3);
    EXPECT_EQ(errors(), 0u);
    // How many are heard depends on when P2's turn comes: one if it is first, three if it is last.
    // So the test asks for at least one in all and no more than one per piece.
    EXPECT_GE(count_of("Z.contact:P1") + count_of("Z.contact:P2") + count_of("Z.contact:P3"), 1u);
    for (const char* n : {"P1", "P2", "P3"}) EXPECT_LE(count_of(std::string("Z.contact:") + n), 1u);
    EXPECT_FALSE(zone->get<engine::BoxCollider>());

    // A fresh collider on the zone sees the pieces that still have theirs.
    std::map<std::string, bool> had_box;
    // Noted before the new collider is added, because the zone's handler is still set and will
    // take away more boxes. P2 has none left by now, since the zone lost its box in P2's contact,
    // so the new zone box is not removed again.
    for (const char* n : {"P1", "P2", "P3"}) had_box[n] = static_cast<bool>(e().find(n)->get<engine::BoxCollider>());
    add_box(zone, {3, 3, 1}, true);
    // Drops the entries of the first round, which would otherwise be counted again.
    trace().clear();
    steps(2);
    for (auto& [n, has_box] : had_box) EXPECT_EQ(count_of("Z.contact:" + n), has_box ? 1u : 0u) << n;
}

TEST_F(Contact, DestroyingTheOtherObjectDuringDispatchIsSafe) {
    auto zone = probe_object("Z");
    add_box(zone, {3, 3, 1}, true);
    for (const char* n : {"P1", "P2"}) add_box(probe_object(n, {0.2f, 0, 0}));
    probe("Z").on_contact = [](Probe& z, engine::Ref<engine::BoxCollider> other) {
        note("destroying:" + other->object().name());
        // Destroys the object in the middle of its own contact, perhaps before its side of the
        // contact has been told.
        z.engine().destroy(other->object());
    };
    steps(3);
    EXPECT_EQ(errors(), 0u);
    EXPECT_FALSE(e().find("P1"));
    EXPECT_FALSE(e().find("P2"));
    for (const char* n : {"P1", "P2"}) {
        int gone = index_of(std::string("destroying:") + n);
        ASSERT_GE(gone, 0) << n;
        // Once its destruction is noted, a piece must leave no further entry, its own contact with
        // the zone included.
        for (size_t i = gone; i < trace().size(); ++i)
            EXPECT_NE(trace()[i].text.rfind(std::string(n) + ".", 0), 0u) << trace()[i].text;
    }
}

// Overlap is judged on boxes that turn, scale and shift with their objects, depth included. An
// upright box drawn around a turned one would give a wrong answer in the diagonal gap row.
TEST_F(Contact, BoxesAreOrientedAndThreeDimensional) {
    struct Row {
        const char* what;
        Vec3 a_euler, a_scale, a_center, parent_euler, b_pos;
        bool contact;
    };
    const Vec3 one{1, 1, 1};
    // Upright unit boxes touch up to 1 apart. Turned by 45 degrees, A reaches 0.707 along x, and
    // with B's 0.5 that makes 1.207: enough for 1.15, too short for 1.3. At (0.9, 0.9) the upright
    // boxes overlap by 0.1 on both axes, but along the diagonal the centres are 1.273 apart, more
    // than the same 1.207, so the turned box misses. Scaled by 3, A reaches 1.5, and 1.5 + 0.5
    // exceeds 1.8.
    std::vector<Row> rows{
        {"apart on x", {}, one, {}, {}, {1.15f, 0, 0}, false},
        {"turned 45: corner reaches", {0, 0, 45}, one, {}, {}, {1.15f, 0, 0}, true},
        {"turned 45: still short", {0, 0, 45}, one, {}, {}, {1.3f, 0, 0}, false},
        {"diagonal neighbour", {}, one, {}, {}, {0.9f, 0.9f, 0}, true},
        {"turned 45: diagonal gap", {0, 0, 45}, one, {}, {}, {0.9f, 0.9f, 0}, false},
        {"turned by the parent", {}, one, {}, {0, 0, 45}, {1.15f, 0, 0}, true},
        {"near in depth", {}, one, {}, {}, {0, 0, 0.9f}, true},
        {"apart in depth", {}, one, {}, {}, {0, 0, 1.2f}, false},
        {"scaled up", {}, {3, 1, 1}, {}, {}, {1.8f, 0, 0}, true},
        {"collider offset reaches", {}, one, {2, 0, 0}, {}, {2.5f, 0, 0}, true},
        {"collider offset leaves", {}, one, {2, 0, 0}, {}, {0, 0, 0}, false},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        restart();
        load("stage");
        auto parent = e().create_object("parent");
        // A sits at the parent's origin, so the parent's turn changes its direction and not its
        // place.
        parent->set_local_euler(r.parent_euler);
        auto a = e().create_object("A", parent);
        a->set_local_euler(r.a_euler);
        a->set_local_scale(r.a_scale);
        a->add<Probe>();
        // Shifts the box and not the object: with a centre of 2 it spans 1.5 to 2.5 on x, which
        // meets B at 2.5 and leaves B at the origin untouched.
        add_box(a, {1, 1, 1}, true).center = r.a_center;
        add_box(probe_object("B", r.b_pos));
        steps(2);
        EXPECT_EQ(count_of("A.contact:B"), r.contact ? 1u : 0u);
        EXPECT_EQ(count_of("B.contact:A"), r.contact ? 1u : 0u);
    }
}

}  // namespace
}  // namespace enginetest
