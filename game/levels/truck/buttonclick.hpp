#pragma once
// A second forward-button handler of "scene1": drives the truck to the first stop
// only; the first press that finds the truck there or beyond closes it for good.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class buttonclick : public engine::Component {
public:
    static void describe(engine::ScriptClass<buttonclick>& c);

    void buttonClick();
    // Completion callback of its drive: stops the wheels only.
    void stop_tyre();
    void update() override {}
    bool wants_update() const override { return false; }

private:
    bool var = true;  // latch
};
