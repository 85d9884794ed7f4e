#pragma once
// Level script of "Scene2": ten items in four groups are taken on board the truck,
// which drives on group by group; the press after the last item leaves for "Scene3".
#include "engine/components.hpp"
#include "engine/registry.hpp"

class sceneTwo : public engine::Component {
public:
    static void describe(engine::ScriptClass<sceneTwo>& c);

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // The forward button.
    void moveforward();
    // Completion callback of every truck drive.
    void tyrestop();
    // Delayed calls.
    void wait_hand();
    void wait_hand2();
    void wait_hand3();

private:
    void take_on_board(const engine::Ref<engine::BoxCollider>& other);

    // Calls of the trigger contact so far, whatever each of them did; the item gates read it.
    int val = 0;
    // The row of the stop chain whose drive the forward button started last; -1 before the first.
    int heading = -1;
};
