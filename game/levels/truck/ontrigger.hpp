#pragma once
// The truck's item rules of "Scene3" without particles, sounds, counter or hint hands.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class ontrigger : public engine::Component {
public:
    static void describe(engine::ScriptClass<ontrigger>& c);

    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;
    bool wants_update() const override { return false; }

private:
    int i = 0;  // calls of the trigger contact so far
};
