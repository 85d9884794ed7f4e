#pragma once
// The pit level's hint hand: every frame it reads the level's state, finds the control that a child
// uses next (a bamboo piece, an iron bar or a button) and stands just above it; with nothing to do
// (the machine on its way, the level at its end) it is hidden. It switches nothing of the level.
// The object carrying it is the hand, a root sprite; the level script is found on "colliderobject".
#include <optional>
#include <string>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class PitHint : public engine::Component {
public:
    static void describe(engine::ScriptClass<PitHint>& c);

    void update() override;

    // What the hand points at: a button (by its screen point) or a piece (by its world position).
    struct Target {
        std::string name;
        bool button;
    };
    // The next control of each controller, from the scene's state; none while nothing is to be done.
    static std::optional<Target> next_for_full_pit(engine::Engine& e);
    static std::optional<Target> next_for_variant(engine::Engine& e);

private:
    void stand_at(const Target& t);

    bool given_up = false;  // an object it reads is missing
};
