#pragma once
// Reading content files (scenes, prefabs, scripts, preferences): only regular
// files, and only up to a size limit, so a FIFO, a device or a huge file is
// refused by name instead of blocking or eating memory. Replacing a file whole
// (preferences, pictures), so that a failed write leaves the old one as it was.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::uintmax_t kMaxContentFileBytes = 64u << 20;

struct FileReadError : std::runtime_error {
    FileReadError(const std::string& message, bool missing) : std::runtime_error(message), missing(missing) {}
    bool missing;  // there is no file of that name
};

// The whole content of a regular file (symlinks followed). Throws FileReadError,
// whose message names the file and why it was refused.
std::string read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes = kMaxContentFileBytes);

// Writes `bytes` to a temporary file beside `file`, every write and the close checked (and synced to disk
// when `sync`), then renames it over `file`. On failure the temporary is removed and the old file stays.
// Returns why it failed; empty when it was written.
std::string replace_file(const std::filesystem::path& file, std::string_view bytes, unsigned mode, bool sync);

}  // namespace engine
