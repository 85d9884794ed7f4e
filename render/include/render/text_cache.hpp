#pragma once
// Text textures, rasterised once per (text, pixel size, colour) and kept.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

namespace render {

// Debian's fonts-dejavu-core.
inline const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextTexture {
    SDL_Texture* texture = nullptr;  // null for an empty text
    int w = 0, h = 0;
};

class TextCache {
public:
    // Throws RenderError when the font file is missing or unreadable.
    TextCache(SDL_Renderer* renderer, std::filesystem::path font);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `px`: the font's pixel size; `rgba`: 0xRRGGBBAA.
    const TextTexture& get(const std::string& text, int px, uint32_t rgba);
    size_t size() const { return textures_.size(); }

private:
    TTF_Font* font(int px);

    SDL_Renderer* renderer_;
    std::filesystem::path font_path_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, uint32_t>, TextTexture> textures_;
};

}  // namespace render
