// Finding objects by name, component lookups by exact type, and checked references.
#include "test_support.hpp"

namespace enginetest {
namespace {

using ::testing::HasSubstr;

// Looks up objects and components in fixture scenes and checks what the returned references do
// once their target is absent or gone. Lookups do not throw; an empty reference throws
// `engine::Missing` when it is used. Several objects share the name "dup" or "shared", so those
// tests read the probe's label to learn which one was found.
class Find : public EngineTest {};

TEST_F(Find, MatchesTheWholeNameExactly) {
    load("find");
    struct Row {
        const char* name;
        bool found;
    };
    // Case, a missing suffix and a trailing space each prevent a match: "iron-bar2" does not find
    // "iron-bar2 (6)".
    for (Row r : {Row{"hand-1", true}, Row{"Hand-1", false}, Row{"hand", false}, Row{"hand-1 ", false},
                  Row{"Spiral_02.1.2 Fairydust", true}, Row{"iron-bar2 (6)", true}, Row{"iron-bar2", false},
                  Row{"", false}}) {
        SCOPED_TRACE(r.name);
        auto obj = e().find(r.name);
        EXPECT_EQ(static_cast<bool>(obj), r.found);
        if (obj) {
            EXPECT_EQ(obj->name(), r.name);
        }
    }
}

TEST_F(Find, SeesActiveObjectsOnly) {
    load("find");
    EXPECT_FALSE(e().find("sleeper"));
    EXPECT_FALSE(e().find("buried"));  // active itself, under an inactive parent
    EXPECT_TRUE(e().find_any("sleeper"));
    EXPECT_TRUE(e().find_any("buried"));

    e().find_any("sleeper")->set_active(true);
    // "buried" was active itself, so switching on its parent is enough to make it visible to
    // `find`.
    e().find_any("off-parent")->set_active(true);
    EXPECT_TRUE(e().find("sleeper"));
    EXPECT_TRUE(e().find("buried"));
}

TEST_F(Find, FirstInSceneOrderWins) {
    load("find");
    // The lambda searches again on each call, so it sees the effect of the destroy and the
    // deactivation between the checks.
    auto label = [&] { return e().find("dup")->get<Probe>()->label; };
    EXPECT_EQ(label(), "dup-child");  // a child comes before the roots after its parent
    e().destroy(e().find("dup"));
    EXPECT_EQ(label(), "dup-root-1");
    e().find("dup")->set_active(false);
    EXPECT_EQ(label(), "dup-root-2");
}

TEST_F(Find, KeptAliveObjectsAreFoundAfterTheSceneOnes) {
    load("alpha");
    e().keep_alive(*e().find("shared"));
    load("beta");
    EXPECT_FALSE(e().find("A1"));
    EXPECT_TRUE(e().find("B1"));
    // Both scenes have a "shared", and the current scene's own one hides the kept one until it is
    // destroyed below.
    EXPECT_EQ(e().find("shared")->get<Probe>()->label, "beta-shared");
    e().destroy(e().find("shared"));
    ASSERT_TRUE(e().find("shared"));
    EXPECT_EQ(e().find("shared")->get<Probe>()->label, "alpha-shared");
}

TEST_F(Find, AMissingNameGivesAnEmptyRefThatThrowsOnUse) {
    load("find");
    auto r = e().find("ghost");
    EXPECT_FALSE(r);
    // The empty reference remembers the name searched for, so both its description and the
    // exception can tell what was missing.
    EXPECT_THAT(r.describe(), HasSubstr("ghost"));
    EXPECT_THROW((void)r->name(), engine::Missing);
    try {
        (void)r->name();
    } catch (const engine::Missing& m) {
        EXPECT_THAT(m.what(), HasSubstr("ghost"));
    }
}

TEST_F(Find, DestroyedObjectsTestEmptyAndThrow) {
    load("find");
    auto hand = e().find("hand-1");
    // This "dup" is the child of "hand-1", so destroying the hand must also empty the references
    // to the child and its probe.
    auto child = e().find("dup");
    auto comp = hand->get<Probe>();
    auto child_comp = child->get<Probe>();
    ASSERT_TRUE(hand && child && comp && child_comp);

    e().destroy(hand);
    // References turn empty at once, without a step in between.
    EXPECT_FALSE(hand);
    EXPECT_FALSE(child);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(child_comp);
    EXPECT_THROW((void)hand->name(), engine::Missing);
    EXPECT_THROW((void)comp->label, engine::Missing);
    EXPECT_THROW((void)child->position(), engine::Missing);
    EXPECT_FALSE(e().find("hand-1"));
    EXPECT_FALSE(e().find_any("hand-1"));

    trace().clear();
    e().step();
    EXPECT_EQ(count_of("hand-1.update"), 0u);
    EXPECT_EQ(count_of("dup-child.update"), 0u);
    // The untouched root still updates, which shows that the zero counts above come from the
    // destruction and not from an idle frame.
    EXPECT_EQ(count_of("dup-root-1.update"), 1u);
}

TEST_F(Find, DestroyedInactiveObjectNeverWakes) {
    load("find");
    auto sleeper = e().find_any("sleeper");
    e().destroy(sleeper);
    steps(2);
    EXPECT_EQ(count_of("sleeper.awake"), 0u);
    EXPECT_EQ(count_of("sleeper.start"), 0u);
}

TEST_F(Find, ComponentLookupMatchesTheExactType) {
    load("stage");
    auto obj = e().create_object("holder");
    // `Kid` is added first, so a lookup that accepted the first loosely matching component would
    // answer "kid" for `Probe`.
    obj->add<Kid>().label = "kid";
    obj->add<Probe>().label = "real";

    ASSERT_TRUE(obj->get<Probe>());
    EXPECT_EQ(obj->get<Probe>()->label, "real");
    EXPECT_EQ(obj->get<Kid>()->label, "kid");

    auto none = obj->get<engine::BoxCollider>();
    EXPECT_FALSE(none);
    // An empty component reference names the object it was asked on, which makes the later
    // exception traceable.
    EXPECT_THAT(none.describe(), HasSubstr("holder"));
    EXPECT_THROW((void)none->size, engine::Missing);

    obj->remove<engine::BoxCollider>();  // absent: nothing happens
    obj->remove<Probe>();
    EXPECT_FALSE(obj->get<Probe>());
    EXPECT_TRUE(obj->get<Kid>());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Find, RemovedComponentTestsEmptyAndGetsNoCallbacks) {
    load("stage");
    auto obj = probe_object("X");
    auto ref = obj->get<Probe>();
    // The probe runs one normal frame first, so the test covers removing a component that was
    // already getting updates.
    e().step();
    obj->remove<Probe>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(obj->get<Probe>());
    trace().clear();
    steps(2);
    EXPECT_EQ(count_of("X.update"), 0u);
}

}  // namespace
}  // namespace enginetest
