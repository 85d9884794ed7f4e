// The script target: the fuzzed bytes as the script of `buildsite run` from the home page, on a copy of the
// game's scenes, through the runner's own reading and checking of every line and then its play, for at most
// kMaxFrames frames (a line such as `frames 1000000` is valid and would only take long). Pictures are not
// written.
#include <sstream>

#include "app/frontend.hpp"
#include "app/runner.hpp"
#include "fuzz/targets.hpp"
#include "fuzz/workspace.hpp"

namespace fuzz {

namespace {

// 20 s of play: past the home page's splash (200 frames) and into the first scenes of the chain.
constexpr int kMaxFrames = 1200;

class FrameCap : public app::Frontend {
public:
    bool after_frame(engine::Engine&) override { return ++frames_ < kMaxFrames; }
    void shot(engine::Engine&, const std::string&) override {}

private:
    int frames_ = 0;
};

}  // namespace

bool parse_script_input(const uint8_t* data, size_t size) {
    const Workspace& ws = workspace();
    auto script = ws.root / "script.txt";
    write_input(script, data, size);
    app::RunOptions opt;
    opt.scene_dir = ws.scenes.string();
    opt.scene = "homepage";
    opt.script = script.string();
    std::ostringstream out, err;
    FrameCap cap;
    app::run(opt, out, err, &cap);
    // A bad line is reported on the error stream before anything plays.
    return err.str().empty();
}

}  // namespace fuzz
