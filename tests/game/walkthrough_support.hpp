#pragma once
// The walkthrough scripts played in-process through the runner, as the level
// walkthrough tests play them: the output split into its lines (frame, kind, text),
// and a field read from a `state` or `print` line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.hpp"
#include "menus_support.hpp"

namespace walkthrough_test {

// One line of the runner's output: `FRAME<TAB>KIND<TAB>TEXT`.
struct Line {
    long frame;
    std::string kind, text;
};

struct Played {
    int status;               // the runner's exit status
    std::vector<Line> lines;  // what it printed, line by line
    std::string output;       // all it wrote, the error stream after the lines
};

inline std::filesystem::path scenario(const std::string& name) {
    return menus_test::source_dir() / "scenarios" / (name + ".txt");
}

// Plays `script` on the repo's scenes with the other options of `opt`, from statics
// as a fresh process has them.
inline Played play(const std::filesystem::path& script, app::RunOptions opt = {}) {
    menus_test::reset_statics();
    opt.script = script.string();
    opt.scene_dir = (menus_test::source_dir() / "scenes").string();
    std::ostringstream out, err;
    Played r{app::run(opt, out, err), {}, out.str() + err.str()};
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) {
        auto a = l.find('\t');
        auto b = a == std::string::npos ? a : l.find('\t', a + 1);
        if (b == std::string::npos) continue;
        r.lines.push_back({std::stol(l.substr(0, a)), l.substr(a + 1, b - a - 1), l.substr(b + 1)});
    }
    return r;
}

// A walkthrough by name, launched with the options of its first line ("# run: ...").
// Only the launch scene and the number of passes are read; any other option fails the test.
inline Played play_walkthrough(const std::string& name) {
    const std::filesystem::path script = scenario(name);
    const std::string text = menus_test::read_text(script);
    const std::string first = text.substr(0, text.find('\n'));
    const std::string tag = "# run:";
    app::RunOptions opt;
    if (first.rfind(tag, 0) == 0) {
        std::istringstream words(first.substr(tag.size()));
        for (std::string word, arg; words >> word;) {
            if (word != "--scene" && word != "--repeat") {
                ADD_FAILURE() << script.string() << ": the walkthrough test knows no launch option " << word;
                return {2, {}, "unknown launch option " + word};
            }
            if (!(words >> arg)) {
                ADD_FAILURE() << script.string() << ": " << word << " needs a value";
                return {2, {}, word + " needs a value"};
            }
            if (word == "--scene") opt.scene = arg;
            if (word == "--repeat") opt.repeat = std::stoi(arg);
        }
    }
    return play(script, opt);
}

// The value of `key` in a `state` or `print` line ("key=value" pairs separated by
// blanks): "countwheel=2" gives "2"; "?" when the line has no such key.
inline std::string value(const std::string& text, const std::string& key) {
    auto at = text.find(" " + key + "=");
    if (at == std::string::npos) at = text.rfind(key + "=", 0) == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) return "?";
    at = text.find('=', at) + 1;
    return text.substr(at, text.find(' ', at) - at);
}

}  // namespace walkthrough_test
