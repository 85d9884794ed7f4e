#include "fuzz/workspace.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

fs::path make_root() {
    // Shared memory when there is some: every input is written to a file.
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "buildsite-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder in " + base.string());
    return tmpl;
}

}  // namespace

const Workspace& workspace() {
    // Never destroyed, so the exit handler may still read it.
    static const Workspace* ws = [] {
        auto* w = new Workspace;
        w->root = make_root();
        w->scenes = w->root / "scenes";
        w->data = w->root / "data";
        fs::copy(fs::path(BUILDSITE_SOURCE_DIR) / "scenes", w->scenes, fs::copy_options::recursive);
        fs::create_directories(w->data);
        // The runner's engine finds its data folder through the environment.
        setenv("BUILDSITE_DATA_DIR", w->data.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workspace().root, ec);
        });
        return w;
    }();
    return *ws;
}

void write_input(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace fuzz
