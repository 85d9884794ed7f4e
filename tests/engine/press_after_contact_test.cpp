// Presses land on the boxes as they stand at the press, also when a contact callback of the same frame has
// moved a box, switched one on, or taken one away.
#include "test_support.hpp"

namespace enginetest {
namespace {

class PressAfterContact : public EngineTest {
protected:
    // A trigger "A" at the origin, a solid "B" away from it and a solid "T" away from the pointer; in the
    // second frame B moves onto A, A's contact callback runs `change` on T and the pointer presses at (2, 0).
    // With `t_at_pointer`, T starts under the pointer and the press is expected to miss it.
    void play(bool t_enabled, const std::function<void(engine::SceneObject&)>& change, bool t_at_pointer = false) {
        load("stage");
        add_box(probe_object("A"), {1, 1, 1}, true);
        auto b = probe_object("B", {3, 3, 0});
        add_box(b);
        auto t = probe_object("T", t_at_pointer ? engine::Vec3{2, 0, 0} : engine::Vec3{-3, -3, 0});
        add_box(t).set_enabled(t_enabled);
        e().step();
        probe("A").on_contact = [&](Probe&, engine::Ref<engine::BoxCollider>) { change(*t); };
        b->set_position({0.5f, 0, 0});
        e().pointer_press(px(2, 0));
        e().step();
        EXPECT_EQ(count_of("A.contact:B"), 1u);
        EXPECT_EQ(e().pressed_object().get(), t_at_pointer ? nullptr : t.get());
        EXPECT_EQ(count_of("T.down"), t_at_pointer ? 0u : 1u);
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

TEST_F(PressAfterContact, APressMissesABoxThatAContactCallbackTookAwayFromUnderThePointer) {
    const std::vector<std::pair<const char*, std::function<void(engine::SceneObject&)>>> cases = {
        {"collider switched off", [](engine::SceneObject& t) { t.get<engine::BoxCollider>()->set_enabled(false); }},
        {"collider removed", [](engine::SceneObject& t) { t.remove<engine::BoxCollider>(); }},
        {"object switched off", [](engine::SceneObject& t) { t.set_active(false); }},
        {"object destroyed", [this](engine::SceneObject& t) { e().destroy(t); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        play(true, change, true);
        restart();
    }
}

}  // namespace
}  // namespace enginetest
