// A level launched on its own starts as it does when the chain arrives at it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/frontend.hpp"
#include "app/runner.hpp"
#include "engine/engine.hpp"
#include "game/game.hpp"
#include "support/run_command.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kLevels[] = {"scene1", "Scene2", "Scene3", "damscene", "Scene7", "Scene8", "Scene9"};

std::string source(const std::string& rel) { return (fs::path(BUILDSITE_SOURCE_DIR) / rel).string(); }

// What each scene finds as it loads, before it wakes: the game state and the kept-alive objects.
class Arrivals : public app::Frontend {
public:
    std::map<std::string, std::string> first;  // by scene, its first arrival

    bool after_frame(engine::Engine&) override { return true; }
    void shot(engine::Engine&, const std::string&) override {}
    void scene_loaded(engine::Engine& e) override {
        std::string s;
        for (const auto& f : game::state_fields()) s += f.name + "=" + f.get() + " ";
        s += "kept:";
        for (const auto& r : e.kept_roots()) s += " " + r->name();
        first.emplace(e.scene_name(), s);
    }
};

Arrivals play(const std::string& scene, const std::string& script) {
    app::RunOptions opt;
    opt.scene = scene;
    opt.script = script;
    opt.scene_dir = source("scenes");
    opt.seconds = 0;
    Arrivals seen;
    std::ostringstream out, err;
    int rc = app::run(opt, out, err, &seen);
    EXPECT_EQ(rc, 0) << scene << "\n" << err.str() << out.str().substr(0, 3000);
    return seen;
}

}  // namespace

// The levels' arrival table is what the chain's first pass gives: the same state, the same kept-alive
// objects. The direct launches come after the chain in this process, so a launch that left the state as
// it found it would show the chain's leftovers.
TEST(Launch, ALevelLaunchedDirectlyArrivesAsTheChainArrivesAtIt) {
    const Arrivals chain = play("homepage", source("scenarios/chain.txt"));
    for (const char* level : kLevels) {
        ASSERT_TRUE(chain.first.count(level)) << "the chain no longer reaches " << level;
        EXPECT_NE(game::arrival(level), nullptr) << level;
        const Arrivals direct = play(level, "");
        ASSERT_TRUE(direct.first.count(level)) << level;
        EXPECT_EQ(direct.first.at(level), chain.first.at(level)) << level;
    }
    // The home page and the loading scene launch as they always did: no arrival of their own.
    for (const char* scene : {"homepage", "LoadingScene", "pit", "pit2"}) EXPECT_EQ(game::arrival(scene), nullptr) << scene;
}

// Every level started directly, in `run` (the window goes the same way), plays its first seconds without an
// error; the levels have their ads object, the pit scenes (outside the chain) none.
TEST(Launch, EveryLevelLaunchedDirectlyStartsClean) {
    struct Case {
        const char* scene;
        const char* ads;  // how `print ads` begins
    };
    const Case cases[] = {{"scene1", "ads active=1"}, {"Scene2", "ads active=1"},   {"Scene3", "ads active=1"},
                          {"damscene", "ads active=1"}, {"Scene7", "ads active=1"}, {"Scene8", "ads active=1"},
                          {"Scene9", "ads active=1"}, {"pit", "ads missing"},       {"pit2", "ads missing"}};
    const fs::path script = fs::temp_directory_path() / ("buildsite-launch-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << "wait 6\nprint ads\n";
    for (const Case& c : cases) {
        auto r = test_support::run_command(std::string(BUILDSITE_BINARY) + " run --scenes " + source("scenes") +
                                           " --scene " + c.scene + " --script " + script.string() + " 2>&1");
        EXPECT_EQ(r.status, 0) << c.scene << "\n" << r.out;
        EXPECT_EQ(r.out.find("\terror\t"), std::string::npos) << c.scene << "\n" << r.out;
        EXPECT_EQ(r.out.rfind(std::string("1\tscene\t") + c.scene + "\n", 0), 0u) << c.scene << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("\tprint\t") + c.ads), std::string::npos) << c.scene << "\n" << r.out;
    }
    fs::remove(script);
}

namespace {

std::string scratch(const std::string& what) {
    auto dir = fs::temp_directory_path() / ("buildsite-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace

// Without --scenes the game finds its scenes as a user expects: the working folder's scenes/ first, else the
// game's own beside the executable, in the build tree and in an install.
TEST(Launch, TheScenesAreFoundFromAnyWorkingFolder) {
    const std::string elsewhere = scratch("elsewhere");
    const std::string prefix = scratch("prefix");
    auto installed = test_support::run_command("cmake --install " + std::string(BUILDSITE_BUILD_DIR) + " --prefix " +
                                               prefix + " 2>&1");
    ASSERT_EQ(installed.status, 0) << installed.out;
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "share/buildsite/scenarios/chain.txt"));
    struct Case {
        std::string folder;
        std::string command;
        std::string first_line;
    };
    const std::string fixtures = source("tests/scenario/fixtures");
    const Case cases[] = {
        {elsewhere, std::string(BUILDSITE_BINARY) + " run --seconds 0", "1\tscene\thomepage"},
        {elsewhere, prefix + "/bin/buildsite run --seconds 0", "1\tscene\thomepage"},
        {elsewhere, prefix + "/bin/buildsite run --seconds 0 --scene Scene2", "1\tscene\tScene2"},
        // A working folder with scenes/ of its own is used as it is.
        {fixtures, std::string(BUILDSITE_BINARY) + " run --seconds 0 --scene runner_basic", "1\tscene\trunner_basic"},
        {fixtures, prefix + "/bin/buildsite run --seconds 0", "1\terror\tscene \"homepage\" not found (no file scenes/"},
    };
    for (const Case& c : cases) {
        auto r = test_support::run_command("cd " + c.folder + " && " + c.command + " 2>&1");
        EXPECT_EQ(r.out.substr(0, c.first_line.size()), c.first_line) << c.folder << ": " << c.command << "\n" << r.out;
    }
    fs::remove_all(elsewhere);
    fs::remove_all(prefix);
}

// `play` without a usable display says so and stops; SDL's drivers that show nothing are used only when asked
// for by name. No driver is forced: the environment is what a user without a display has.
TEST(Launch, PlayWithoutADisplayStopsWithAMessage) {
    struct Case {
        const char* env;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 2, "buildsite play: no display for a window"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876", 2, "buildsite play: no display for a window"},
        // Asked for by name it runs, and a level launched in the window arrives as in `run`.
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 0, "1\tscene\tScene7\n"},
    };
    // The system's display libraries keep some memory to the end of the process; the sanitizer build's leak
    // check is for our code, which every other test covers.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_leak_check = " ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
    for (const Case& c : cases) {
        auto r = test_support::run_command(std::string(c.env) + no_leak_check + " " + BUILDSITE_BINARY + " play --scenes " +
                                           source("scenes") + " --scene Scene7 --seconds 1.5 2>&1");
        EXPECT_EQ(r.status, c.status) << c.env << "\n" << r.out;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.env << "\n" << r.out;
        EXPECT_EQ(r.out.find("\terror\t"), std::string::npos) << c.env << "\n" << r.out;
    }
}
