#pragma once
// A private folder for the fuzz targets: a copy of the game's scene folder and a data folder, made once per
// process and removed at exit.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

struct Workspace {
    std::filesystem::path root;
    std::filesystem::path scenes;  // a copy of the game's scenes/
    std::filesystem::path data;    // the engine's data folder (preferences)
};
const Workspace& workspace();

// Replaces the file with the bytes.
void write_input(const std::filesystem::path& file, const uint8_t* data, size_t size);

}  // namespace fuzz
