#pragma once
// PNG files of RGBA pixels.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace render {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// Throws RenderError naming the file and the reason.
void write_png(const std::filesystem::path& file, const Pixels& p);
Pixels read_png(const std::filesystem::path& file);

}  // namespace render
