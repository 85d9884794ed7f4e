#pragma once
// Where the camera's view and the canvas land in an output of any size:
// the largest rectangle of the wanted aspect ratio, centred (letterboxed).
#include "engine/math.hpp"

namespace render {

struct Viewport {
    float x = 0, y = 0, w = 0, h = 0;  // output pixels, top-left origin
};

Viewport letterbox(int out_w, int out_h, float aspect);

// An output pixel (top-left origin) as engine screen pixels (bottom-left origin) of a
// screen of `screen` pixels letterboxed into the output.
engine::Vec2 output_to_screen(engine::Vec2 out_px, int out_w, int out_h, engine::Vec2 screen);

}  // namespace render
