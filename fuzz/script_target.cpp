// The script parser's target: the fuzzed bytes as the script of `buildsite run`, through the runner's own
// reading and checking of every line. The launch scene is absent, so a good script is never played: a
// line such as `frames 1000000` is valid and would only take long.
#include <sstream>

#include "app/runner.hpp"
#include "fuzz/targets.hpp"
#include "fuzz/workspace.hpp"

namespace fuzz {

bool parse_script_input(const uint8_t* data, size_t size) {
    const Workspace& ws = workspace();
    auto script = ws.root / "script.txt";
    write_input(script, data, size);
    app::RunOptions opt;
    opt.scene_dir = (ws.root / "no-scenes").string();
    opt.scene = "absent";
    opt.script = script.string();
    std::ostringstream out, err;
    app::run(opt, out, err);
    // A bad line is reported on the error stream before anything plays.
    return err.str().empty();
}

}  // namespace fuzz
