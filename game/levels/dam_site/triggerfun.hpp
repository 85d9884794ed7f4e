#pragma once
// The iron-frame drop zone on "rodcollider": 33 bars raise GameManager.rodcount; at 33
// the fourteen tipers come in, and each tiper placed raises GameManager.count, which
// the road stage waits on.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class triggerfun : public engine::Component {
public:
    static void describe(engine::ScriptClass<triggerfun>& c);

    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;
};
