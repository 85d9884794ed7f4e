// Runs the `buildsite` executable the way a developer does and checks its
// output lines and exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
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

std::string homepage(const std::string& extra = "") {
    return "--scenes " + std::string(BUILDSITE_SOURCE_DIR) + "/scenes --scene homepage " + extra;
}

// `click` presses and releases where a finger would: a button that a finger cannot click is not clicked, and
// the run goes on with a warning that says why.
TEST(Runner, ClickGoesThroughTheUiHitTest) {
    auto r = run(homepage("--seconds 0"), "click play\nwait 3.5\nclick play\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1\twarning\tline 1: click: \"play\" is covered by \"splash background\", not clicked\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_lines(r.out, "\tlog\ti m on click\n"), 1u) << r.out;  // only once the splash has gone

    const std::string click_fixture = "--scenes " + fixture_dir() + " --scene runner_click --seconds 0";
    struct Case {
        const char* button;
        std::string why;
    };
    for (const Case& c : {Case{"under", "is covered by \"cover\""}, Case{"off", "is inactive"},
                          Case{"stiff", "is not interactable"}, Case{"disabled", "has its button disabled"},
                          Case{"ghost", "has no raycast target under its centre"}}) {
        auto rc = run(click_fixture, std::string("click ") + c.button + "\nframes 1\n");
        EXPECT_EQ(rc.status, 0) << c.button << "\n" << rc.out;
        EXPECT_NE(rc.out.find(std::string("\twarning\tline 1: click: \"") + c.button + "\" " + c.why + ", not clicked\n"),
                  std::string::npos)
            << rc.out;
    }
    auto none = run(click_fixture, "click label\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("click: \"label\" has no button"), std::string::npos) << none.out;
}

// Every number of a script or an option must fit its range; names may not be empty.
TEST(Runner, ArgumentsThatDoNotFitAreRefused) {
    struct Case {
        std::string args;
        std::string script;
        std::string output;
    };
    const fs::path dir = fs::temp_directory_path() / ("buildsite-runner-args-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const Case cases[] = {
        {basic(), "frames 99999999999999999999999\n", "line 1: frames needs a count from 0 to 100000000"},
        {basic(), "frames 100000001\n", "line 1: frames needs a count"},
        {basic(), "frames 1x\n", "line 1: frames needs a count"},
        {basic(), "frames -1\n", "line 1: frames needs a count"},
        {basic(), std::string("frames 1\0\n", 10), "line 1: a NUL byte"},
        {basic(), std::string("print \"cenet\0x\"\n", 16), "line 1: a NUL byte"},
        {basic(), "wait 1e300\n", "line 1: wait needs seconds from 0 to 1000000"},
        {basic(), "wait nan\n", "line 1: wait needs seconds"},
        {basic(), "wait inf\n", "line 1: wait needs seconds"},
        {basic(), "until-scene other 1e9\n", "line 1: until-scene needs seconds as MAX"},
        {basic(), "drag cenet w1 0\n", "line 1: drag needs a frame count from 1"},
        {basic(), "drag cenet w1 100000001\n", "line 1: drag needs a frame count from 1"},
        {basic(), "press 1e39 0\n", "line 1: press needs X and Y"},
        {basic(), "set i 2147483647\n", "line 1: set takes a whole number from -1000000 to 1000000"},
        {basic(), "set counttool -1000001\n", "line 1: set takes a whole number"},
        {basic(), "load \"\"\n", "line 1: load needs a scene name"},
        {basic(), "until-scene \"\"\n", "line 1: until-scene needs a scene name"},
        {basic("--seed 4294967296"), "", "--seed needs a whole number from 0 to 4294967295"},
        {basic("--seed -1"), "", "--seed needs a whole number"},
        {basic("--fps 1001"), "", "--fps needs a whole number from 1 to 1000"},
        {basic("--seconds 1e7"), "", "--seconds needs a number of seconds from 0 to 1000000"},
        {"--scene \"\"", "", "--scene needs a value"},
        {basic("--script \"\""), "", "--script needs a value"},
        {basic("--script " + dir.string()), "", "not a regular file"},
        {basic("--script " + (dir / "fifo").string()), "", "not a regular file"},
    };
    for (const Case& c : cases) {
        auto r = run(c.args, c.script);
        EXPECT_EQ(r.status, 2) << c.args << " | " << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.args << " | " << c.script << "\n" << r.out;
    }
    // The edges still run.
    for (const std::string& ok : {basic("--seed 4294967295 --seconds 0"), basic("--fps 1000 --seconds 0")}) {
        auto r = run(ok, "set i 1000000\nset counttool -1000000\nwait 0.5\n");
        EXPECT_EQ(r.status, 0) << ok << "\n" << r.out;
    }
    fs::remove_all(dir);
}

TEST(Runner, ScriptLinesEndAtLfCrLfOrCr) {
    for (const char* script : {"frames 2\nprint cenet\n", "frames 2\r\nprint cenet\r\n", "frames 2\rprint cenet\r",
                               "# a comment\rframes 2\rprint cenet"}) {
        auto r = run(basic("--seconds 0"), script);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("3\tprint\tcenet active=1"), std::string::npos) << ::testing::PrintToString(script) << r.out;
    }
    auto r = run(basic(), "frames 1\rjump\r");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("line 2: unknown command \"jump\""), std::string::npos) << r.out;
}

// An expect looks at the log lines since the one before; a line counts for one expect only.
TEST(Runner, ExpectSeesTheLinesSinceTheLastExpect) {
    const std::string line = "expect \"HandleAdLoaded event received\"\n";
    auto once = run(homepage("--seconds 0"), "wait 1\n" + line + "wait 1\n" + line);
    EXPECT_EQ(once.status, 1) << once.out;
    EXPECT_NE(once.out.find("fail\tline 4: expected log line"), std::string::npos) << once.out;
    auto early = run(homepage("--seconds 0"), line + "wait 1\n");  // an expect does not wait for its line
    EXPECT_EQ(early.status, 1) << early.out;
    auto later = run(homepage("--seconds 0"), "wait 1\nframes 5\n" + line);
    EXPECT_EQ(later.status, 0) << later.out;
}

// With no fill, the ad manager asks again at once and the rewarded button 5 s later, both on the one shared
// video: a minute of play stays at one failure per load, one load per half second of latency.
TEST(Runner, RewardedVideoWithoutFillFailsOncePerLoad) {
    auto r = run(homepage(),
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
