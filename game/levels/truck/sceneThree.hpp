#pragma once
// Level script of "Scene3": six items in four groups are taken on board the truck,
// which drives on in x and y; its arrival at the final stop leaves for "damscene".
#include "engine/components.hpp"
#include "engine/registry.hpp"

class sceneThree : public engine::Component {
public:
    static void describe(engine::ScriptClass<sceneThree>& c);

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // The forward button.
    void moveforward();
    // Completion callback of every truck drive.
    void tyrestop();
    // Delayed calls.
    void wait_hand();
    void wait_hand3();

    // The item rules of the truck, shared with ontrigger. `calls` is the caller's call
    // counter; `feedback` adds the particles, the snap sound, the counter and the hint hands.
    static void take_on_board(engine::Component& self, const engine::Ref<engine::BoxCollider>& other, int calls,
                              bool feedback);

private:
    // Calls of the trigger contact so far, whatever each of them did; the item gates read it.
    int i = 0;
    // The row of the stop chain whose drive the forward button started last; -1 before the first.
    int heading = -1;
};
