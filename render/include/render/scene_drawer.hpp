#pragma once
// Draws one frame of the engine's current scene into the whole output of an SDL
// renderer: the main camera's view of the world sprites, letterboxed; the
// canvases in screen pixels on top; then the overlays the caller passes (ads).
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "render/text_cache.hpp"
#include "render/viewport.hpp"

namespace render {

// A labelled box over everything else, in engine screen pixels (bottom-left origin).
struct Overlay {
    engine::Vec2 center;
    engine::Vec2 size;
    std::string label;
    engine::Color color{0.12f, 0.12f, 0.12f, 0.85f};
};

// The camera's clear colour, and the bars around a letterboxed view.
inline constexpr engine::Color kBackground{0.19f, 0.30f, 0.47f, 1};
inline constexpr engine::Color kBars{0, 0, 0, 1};

// What a button's image looks like while it cannot be clicked: its grey, lightened.
engine::Color greyed(engine::Color c);
// Black on light colours, white on dark ones.
engine::Color label_color(engine::Color background);

class SceneDrawer {
public:
    // Throws RenderError when the font is missing.
    explicit SceneDrawer(SDL_Renderer* renderer, const std::filesystem::path& font = kDefaultFont);

    void draw(engine::Engine& e, const std::vector<Overlay>& overlays = {});
    TextCache& text() { return text_; }

private:
    struct Sprite {
        engine::SceneObject* object;
        const engine::SpriteRenderer* renderer;
        float z;
    };
    struct Canvas {
        engine::SceneObject* object;
        int order;
    };
    // Output pixels, in double: a projected corner may lie far past what a float holds.
    struct Point {
        double x = 0, y = 0;
    };

    void collect(engine::SceneObject& o);
    // The sprite's corners on the output, in the order of its local (-x,-y), (x,-y), (x,y), (-x,y).
    // A world point on the output.
    static Point project(const engine::Camera& cam, const Viewport& vp, engine::Vec3 world);
    // A corner that cannot be placed (a camera of no size, a sprite past a float's range) is not finite.
    static void corners(const Sprite& s, const engine::Camera& cam, const Viewport& vp, Point (&p)[4]);
    // Opaque, unturned and covering the whole view: nothing drawn before it shows.
    static bool covers(const Sprite& s, const engine::Camera& cam, const Viewport& vp);
    void draw_sprite(const Sprite& s, const engine::Camera& cam, const Viewport& vp);
    void draw_ui(engine::SceneObject& o, const Viewport& vp, engine::Vec2 screen);
    void draw_label(const std::string& text, Point center, double w, double h, double angle, engine::Color on,
                    int max_px);
    void draw_text_box(const std::string& text, SDL_FRect box, engine::Color color, int max_px);
    // Filling skips what is not finite and cuts what reaches far past the output, so that SDL, which
    // turns positions into integers, only ever sees numbers that fit.
    void fill(SDL_FRect r, engine::Color c);
    void fill_quad(const Point (&corners)[4], engine::Color c);

    SDL_Renderer* r_;
    TextCache text_;
    std::vector<Sprite> sprites_;  // reused from frame to frame
    std::vector<Canvas> canvases_;
    int out_w_ = 0, out_h_ = 0;  // the output of the frame being drawn
};

}  // namespace render
