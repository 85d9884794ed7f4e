/*
 * Centres the largest rectangle of a given aspect in the output, and maps output points back
 * through it to screen coordinates with y turned upside down.
 */
#include "render/viewport.hpp"

namespace render {

Viewport letterbox(int out_w, int out_h, float aspect) {
    float w = static_cast<float>(out_w), h = static_cast<float>(out_h);
    // Written as a negation so that a NaN aspect lands here too.
    if (!(aspect > 0) || w <= 0 || h <= 0) return {0, 0, w, h};
    if (w / h > aspect) {
        float vw = h * aspect;
        return {(w - vw) * 0.5f, 0, vw, h};
    }
    float vh = w / aspect;
    return {0, (h - vh) * 0.5f, w, vh};
}

engine::Vec2 output_to_screen(engine::Vec2 p, int out_w, int out_h, engine::Vec2 screen) {
    Viewport v = letterbox(out_w, out_h, screen.x / screen.y);
    if (v.w <= 0 || v.h <= 0) return {0, 0};
    return {(p.x - v.x) / v.w * screen.x, (1 - (p.y - v.y) / v.h) * screen.y};
}

}  // namespace render
