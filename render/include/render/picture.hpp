#pragma once
// Headless pictures: a software renderer drawing into a surface in memory, so
// no display is needed.
#include <SDL.h>

#include <filesystem>
#include <vector>

#include "render/png.hpp"
#include "render/scene_drawer.hpp"

namespace render {

// What an SDL renderer's output holds now.
Pixels read_output(SDL_Renderer* r);

class Picture {
public:
    // Throws RenderError when the font is missing or SDL cannot make the surface.
    explicit Picture(int width = 960, int height = 640, const std::filesystem::path& font = kDefaultFont);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void draw(engine::Engine& e, const std::vector<Overlay>& overlays = {});
    // Pixel at (x, y) from the top left, as a colour with 0..255 channels scaled to 0..1.
    engine::Color pixel(int x, int y) const;
    Pixels pixels() const { return read_output(renderer_); }
    void save_png(const std::filesystem::path& file) const { write_png(file, pixels()); }
    SceneDrawer& drawer() { return *drawer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneDrawer> drawer_;
};

}  // namespace render
