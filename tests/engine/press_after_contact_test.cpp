// Presses land on the boxes as they stand at the press, also when a contact callback of the same frame has
// moved a box or switched one on.
#include "test_support.hpp"

namespace enginetest {
namespace {

class PressAfterContact : public EngineTest {
protected:
    // A trigger "A" at the origin, a solid "B" away from it and a solid "T" away from the pointer; in the
    // second frame B moves onto A, A's contact callback runs `change` on T and the pointer presses at (2, 0).
    void play(bool t_enabled, const std::function<void(engine::SceneObject&)>& change) {
        load("stage");
        add_box(probe_object("A"), {1, 1, 1}, true);
        auto b = probe_object("B", {3, 3, 0});
        add_box(b);
        auto t = probe_object("T", {-3, -3, 0});
        add_box(t).set_enabled(t_enabled);
        e().step();
        probe("A").on_contact = [&](Probe&, engine::Ref<engine::BoxCollider>) { change(*t); };
        b->set_position({0.5f, 0, 0});
        e().pointer_press(px(2, 0));
        e().step();
        EXPECT_EQ(count_of("A.contact:B"), 1u);
        EXPECT_EQ(e().pressed_object().get(), t.get());
        EXPECT_EQ(count_of("T.down"), 1u);
        EXPECT_EQ(errors(), 0u);
    }
};

TEST_F(PressAfterContact, APressLandsOnABoxThatAContactCallbackMovedUnderThePointer) {
    play(true, [](engine::SceneObject& t) { t.set_position({2, 0, 0}); });
}

TEST_F(PressAfterContact, APressLandsOnABoxThatAContactCallbackSwitchedOnUnderThePointer) {
    play(false, [](engine::SceneObject& t) {
        t.set_position({2, 0, 0});
        t.get<engine::BoxCollider>()->set_enabled(true);
    });
}

}  // namespace
}  // namespace enginetest
