#pragma once
// Where a finger presses to act on a thing on the screen, and why it cannot, for the runner's `click` and
// `drag`: the centre of the thing as drawn, which must lie on the screen, under no full-screen cover, and
// on the thing itself rather than on something that takes the press first.
#include <string>

#include "engine/engine.hpp"

namespace app {

struct FingerPress {
    engine::Vec2 at;      // screen pixels
    std::string why_not;  // empty when a press at `at` reaches the thing
};

// The centre of a UI button's rectangle, through the UI hit test.
FingerPress button_press(engine::Engine& e, engine::SceneObject& obj, const engine::Button& button);
// The centre of a world object as the main camera shows it, through the world press's pick.
FingerPress piece_press(engine::Engine& e, engine::SceneObject& obj);

}  // namespace app
