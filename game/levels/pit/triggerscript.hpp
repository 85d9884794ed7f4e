#pragma once
// The pit's iron-bar drop zone on "collideobject2": each of the 22 bars, recognised by
// its exact name, is fixed under the zone and glides to its slot in the row or the column.
// It keeps nothing between contacts and counts nothing.
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class triggerscript : public engine::Component {
public:
    static void describe(engine::ScriptClass<triggerscript>& c);

    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;
    bool wants_update() const override { return false; }

    // The bars' names in the table's order: the row from right to left, then the column.
    static const std::vector<std::string_view>& bar_names();
};
