/*
 * Turns strings into SDL textures and keeps them, so a label repeated from frame to frame is
 * rasterised once. A lookup that misses takes the font of that pixel size, opening it on first
 * use, renders the text to a surface and uploads that to the renderer. Textures are dropped
 * together when the cache is full, while fonts stay open until destruction. The renderer must
 * outlive the cache, whose destructor destroys the textures.
 */
#include "render/text_cache.hpp"

#include <system_error>

#include "render/error.hpp"

namespace render {

namespace {
// A window that is resized often makes labels at many sizes; past this many, start again.
constexpr size_t kMaxTextures = 4096;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path font_file)
    : renderer_(renderer), font_path_(std::move(font_file)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(font_path_, ec))
        throw RenderError("font " + font_path_.string() +
                          " not found (Debian package fonts-dejavu-core; bash scripts/setup.sh installs it)");
    if (TTF_Init() != 0) throw RenderError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    // Opened once here so that an unreadable file fails at once, not in the middle of a frame.
    font(12);
}

TextCache::~TextCache() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    // Fonts must be closed before TTF_Quit shuts down the library behind them.
    for (auto& [px, f] : fonts_) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* TextCache::font(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(font_path_.c_str(), px);
    if (!f) throw RenderError("cannot open font " + font_path_.string() + ": " + TTF_GetError());
    fonts_.emplace(px, f);
    return f;
}

const TextTexture& TextCache::get(const std::string& text, int px, uint32_t rgba) {
    auto key = std::make_tuple(text, px, rgba);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // Clearing ends every reference handed out earlier, so callers must not hold one across
    // another get().
    if (textures_.size() >= kMaxTextures) {
        for (auto& [k, t] : textures_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        textures_.clear();
    }
    TextTexture t;
    if (!text.empty()) {
        // Each cast keeps the low byte: 0xFF800040 gives red 255, green 128, blue 0, alpha 64.
        SDL_Color c{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 8),
                    static_cast<Uint8>(rgba)};
        // Wraps at newlines only.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font(px), text.c_str(), c, 0)) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, s);
            t.w = s->w;
            t.h = s->h;
            SDL_FreeSurface(s);
            if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Empty texts and failed renderings are stored too, with a null texture, so they are not
    // retried until the cache is cleared.
    return textures_.emplace(std::move(key), t).first->second;
}

}  // namespace render
