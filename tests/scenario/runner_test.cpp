// Runs the `buildsite` executable the way a developer does and checks its
// output lines and exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out;
};

std::string fixture_dir() { return std::string(BUILDSITE_SOURCE_DIR) + "/tests/scenario/fixtures/scenes"; }

Result run(const std::string& args, const std::string& script = "") {
    std::string cmd = std::string(BUILDSITE_BINARY) + " run " + args;
    fs::path script_file;
    if (!script.empty()) {
        script_file = fs::temp_directory_path() /
                      ("buildsite-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        std::ofstream(script_file) << script;
        cmd += " --script " + script_file.string();
    }
    cmd += " 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (!script_file.empty()) fs::remove(script_file);
    return r;
}

std::string basic(const std::string& extra = "") {
    return "--scenes " + fixture_dir() + " --scene runner_basic " + extra;
}

}  // namespace

TEST(Runner, PrintsObjectStateAsFloat32Digits) {
    auto r = run(basic(), "frames 1\nprint cenet\nprint w1\nprint \"hand (1)\"\nprint nothing\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2\tprint\tcenet active=1 parent=- local=9.43999958,-0.720000029,0 "
                         "world=9.43999958,-0.720000029,0 scale=1,1,1 sprite=on collider=on Drag=0\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("print\tw1 active=1 parent=cenet local=-0.5,-0.5,0 world=8.93999958,-1.22000003,0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("print\t\"hand (1)\" active=0 parent=-"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("print\tnothing missing"), std::string::npos) << r.out;
}

TEST(Runner, FirstLineIsTheLaunchSceneOnFrameOne) {
    auto r = run(basic("--seconds 0"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1\tscene\trunner_basic");
}

TEST(Runner, ExitStatuses) {
    struct Case {
        const char* what;
        std::string args;
        std::string script;
        int status;
        std::string output;  // a piece of the output
    };
    const Case cases[] = {
        {"runs through", basic(), "frames 3\n", 0, "scene\trunner_basic"},
        {"expect without the line", basic(), "frames 1\nexpect \"i m in tyre stop\"\n", 1,
         "fail\tline 2: expected log line \"i m in tyre stop\""},
        {"until-scene times out", basic(), "until-scene other 0.5\n", 1, "scene \"other\" not loaded after 0.5 s"},
        {"unknown command", basic(), "frames 1\njump 3\n", 2, "line 2: unknown command \"jump\""},
        {"bad count", basic(), "frames many\n", 2, "line 1: frames needs a count"},
        {"unclosed quote", basic(), "click \"button (1)\n", 2, "line 1: unclosed quote"},
        {"click on a missing object", basic(), "click nothing\n", 1, "click: no active object \"nothing\""},
        {"broken scene file names the place", "--scenes " + fixture_dir() + " --scene runner_broken", "", 2,
         "runner_broken.json: /objects/0 (\"a\")/components/0 (BoxCollider)/size: expected an array of 3 numbers"},
        {"missing launch scene", "--scenes " + fixture_dir() + " --scene nowhere", "", 2,
         "error\tscene \"nowhere\" not found"},
        {"unknown option", "--speed 3", "", 2, "unknown option \"--speed\""},
        {"bad fps", "--fps 0", "", 2, "--fps needs a whole number"},
    };
    for (const Case& c : cases) {
        auto r = run(c.args, c.script);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.what << "\n" << r.out;
    }
}

TEST(Runner, MissingSceneAtRunTimeIsAnErrorAndTheRunGoesOn) {
    auto r = run(basic(), "load damscene\nframes 2\nprint cenet\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2\terror\tscene \"damscene\" not found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("print\tcenet active=1"), std::string::npos) << r.out;
}

TEST(Runner, SameScriptAndSeedPrintTheSameBytes) {
    const std::string script = "frames 5\nclick \"button (1)\"\nload runner_basic\nuntil-scene runner_basic\nstate\n";
    auto a = run(basic("--seed 7 --seconds 1"), script);
    auto b = run(basic("--seed 7 --seconds 1"), script);
    EXPECT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST(Runner, HelpExplainsEveryCommand) {
    auto r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* cmd : {"frames N", "wait SECONDS", "until-scene NAME", "load NAME", "click NAME", "drag NAME",
                            "press X Y", "call NAME METHOD", "set FIELD VALUE", "network on|off", "fill on|off",
                            "print NAME", "state", "expect TEXT"})
        EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
}

size_t count_lines(const std::string& out, const std::string& piece) {
    size_t n = 0;
    for (size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, at + 1)) ++n;
    return n;
}

// With no fill, the ad manager asks again at once and the rewarded button 5 s later, both on the one shared
// video: a minute of play stays at one failure per load, one load per half second of latency.
TEST(Runner, RewardedVideoWithoutFillFailsOncePerLoad) {
    auto r = run("--scenes " + std::string(BUILDSITE_SOURCE_DIR) + "/scenes --scene homepage",
                 "fill off first\ncall ads Load_RewardBasedVideo\nwait 60\n");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    // The manager and the button each log every failure with this same line: at most two lines per load.
    size_t lines = count_lines(r.out, "\tlog\tHandleRewardBasedVideoFailedToLoad event received with message: no fill\n");
    EXPECT_GE(lines, 200u);
    EXPECT_LE(lines, 2u * (60 * 2 + 1));
    EXPECT_EQ(count_lines(r.out, "\terror\t"), 0u);
}

// Every walkthrough in scenarios/ plays through. A script's first line may give
// its launch options: "# run: --scene scene1".
TEST(Walkthroughs, EveryScenarioPlaysThrough) {
    fs::path dir = fs::path(BUILDSITE_SOURCE_DIR) / "scenarios";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no walkthroughs yet";
    int seen = 0;
    for (auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        ++seen;
        std::ifstream in(entry.path());
        std::string first;
        std::getline(in, first);
        std::string args = "--scenes " + (fs::path(BUILDSITE_SOURCE_DIR) / "scenes").string();
        const std::string tag = "# run:";
        if (first.rfind(tag, 0) == 0) args += " " + first.substr(tag.size());
        args += " --script " + entry.path().string();
        auto r = run(args);
        EXPECT_EQ(r.status, 0) << entry.path().filename() << "\n" << r.out;
    }
    if (seen == 0) GTEST_SKIP() << "no walkthroughs yet";
}
