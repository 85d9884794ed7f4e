#pragma once
// The generated scenes that show how the engine's costs grow: blocks of objects side by side along x (rows), or
// the same counts spread as a square (grid).
#include "engine/engine.hpp"

namespace benchscenes {

// `objects` objects (a multiple of 300) in blocks of 300 side by side, 16 units apart. Each block has 100 roots
// in a 10 x 10 grid, each with two children; a tenth of all objects carry a 1 x 1 box collider (a fifth of those
// are triggers), every root shuttles back and forth so that contacts begin and end, and a fifth of the objects
// run a looping tween (60, 600 and 6,000 tweens).
void build_rows(engine::Engine& e, int objects);
// `objects` roots in a square, row by row, 1.5 units apart; a tenth of them with a 2 x 2 box collider (a fifth of
// those triggers), every second collider shuttling along x and the rest still.
void build_grid(engine::Engine& e, int objects);
// The name of a child in build_rows: the last one is the whole scene's last object.
std::string child_name(int root, int c);

}  // namespace benchscenes
