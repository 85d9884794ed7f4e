/*
 * Draws frames in memory with SDL's software renderer and copies finished pixels out as RGBA
 * bytes. The constructor builds the surface, the renderer and the drawer in that order, since each
 * needs the one before, and the destructor releases them in reverse. Drawing writes into the
 * surface, from which single colours can then be read back. Reading a whole output works on
 * whatever renderer is passed in and needs no Picture.
 */
#include "render/picture.hpp"

#include <string>

#include "render/error.hpp"

namespace render {

Pixels read_output(SDL_Renderer* r) {
    Pixels p;
    // An output that has no size or cannot be measured gives a default Pixels; only a failed read
    // throws.
    if (SDL_GetRendererOutputSize(r, &p.width, &p.height) != 0 || p.width <= 0 || p.height <= 0) return {};
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0)
        throw RenderError(std::string("cannot read the drawn frame: ") + SDL_GetError());
    return p;
}

Picture::Picture(int width, int height, const std::filesystem::path& font) {
    // ARGB8888: the software renderer's fast fill and blend paths are written for it.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw RenderError(std::string("cannot make a picture surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw RenderError(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
    try {
        drawer_ = std::make_unique<SceneDrawer>(renderer_, font);
    } catch (...) {
        // A constructor that throws gets no destructor call, so both handles are released here.
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        throw;
    }
}

Picture::~Picture() {
    drawer_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void Picture::draw(engine::Engine& e, const std::vector<Overlay>& overlays) {
    drawer_->draw(e, overlays);
    // SDL may queue drawing commands; presenting flushes them into the surface that pixel() reads.
    SDL_RenderPresent(renderer_);
}

engine::Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Rows lie `pitch` bytes apart, which can be more than width * 4.
    Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace render
