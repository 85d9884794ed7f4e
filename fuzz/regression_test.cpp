// The fuzz targets on known inputs: the game's own files go through them as good input, and every input a
// fuzzer ever found a fault with (kept in fuzz/regressions/TARGET/) is played again and must pass quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.hpp"

namespace fs = std::filesystem;

namespace {

using Target = bool (*)(const uint8_t*, size_t);

fs::path source(const std::string& rel) { return fs::path(BUILDSITE_SOURCE_DIR) / rel; }

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool feed(Target t, const std::string& bytes) {
    return t(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<fs::path> files(const fs::path& dir, const std::string& ext = "") {
    std::vector<fs::path> out;
    if (fs::is_directory(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && (ext.empty() || e.path().extension() == ext)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

struct Seeds {
    const char* target;
    Target run;
    const char* dir;
    const char* ext;
};

const Seeds kSeeds[] = {
    {"scene", fuzz::load_scene_input, "scenes", ".json"},
    {"prefab", fuzz::load_prefab_input, "scenes/prefabs", ".json"},
    {"script", fuzz::parse_script_input, "scenarios", ".txt"},
};

// The seeds of each fuzzer are good input: if they failed, the target would be testing nothing but its
// own refusal.
TEST(FuzzTargets, TheGamesOwnFilesAreGoodInput) {
    for (const Seeds& s : kSeeds) {
        auto seeds = files(source(s.dir), s.ext);
        ASSERT_FALSE(seeds.empty()) << s.dir;
        for (auto& f : seeds) EXPECT_TRUE(feed(s.run, read(f))) << s.target << " target refused " << f;
    }
}

TEST(FuzzTargets, BrokenInputIsRefused) {
    struct Case {
        Target run;
        std::string bytes;
    };
    const Case cases[] = {
        {fuzz::load_scene_input, "{\"objects\": ["},
        {fuzz::load_scene_input, "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Nope\"}]}]}"},
        {fuzz::load_prefab_input, "[]"},
        {fuzz::load_prefab_input, "{\"name\": 5}"},
        {fuzz::parse_script_input, "frames many\n"},
        {fuzz::parse_script_input, "click \"unclosed\n"},
    };
    for (auto& c : cases) EXPECT_FALSE(feed(c.run, c.bytes)) << c.bytes;
}

TEST(FuzzTargets, KeptFaultInputsPassQuietly) {
    for (const Seeds& s : kSeeds)
        for (auto& f : files(source(std::string("fuzz/regressions/") + s.target))) {
            SCOPED_TRACE(f.string());
            feed(s.run, read(f));
        }
}

}  // namespace
