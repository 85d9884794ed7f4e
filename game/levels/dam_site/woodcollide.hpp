#pragma once
// Drop zone of the twenty wooden wall sheets: a sheet that enters the trigger within
// reach of "woodcollider" snaps into its slot there and raises GameManager.woodcount.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class woodcollide : public engine::Component {
public:
    static void describe(engine::ScriptClass<woodcollide>& c);

    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;
    bool wants_update() const override { return false; }
};
