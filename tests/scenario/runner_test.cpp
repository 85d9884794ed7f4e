// Runs the `buildsite` executable the way a developer does and checks its
// output lines and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "support/run_command.hpp"

namespace fs = std::filesystem;

namespace {

// Starts the built program, takes its normal and error output as one text, and compares that text
// and the exit status with what the arguments and script should cause. The helper run turns both
// into a shell command, keeps script text in a temporary file for the length of the call, and
// returns a Result. The helpers basic and homepage build the arguments for a small fixture scene
// and for the real homepage scene. Expected texts are tab-separated as frame, event and details;
// the launch is frame 1, so a print after "frames 1" carries a 2.
struct Result {
    int status;
    std::string out;
};

std::string fixture_dir() { return std::string(BUILDSITE_SOURCE_DIR) + "/tests/scenario/fixtures/scenes"; }

// The arguments reach the shell as written, so a caller can put quotes in them, as in --scene ""
// for an empty value. An empty script means no file and no --script option. A call with a script
// must come from inside a running test: the file name includes the test's name, and
// current_test_info() is null elsewhere.
Result run(const std::string& args, const std::string& script = "") {
    std::string cmd = std::string(BUILDSITE_BINARY) + " run " + args;
    fs::path script_file;
    if (!script.empty()) {
        // The test's name keeps different tests that run side by side from sharing a file. Calls
        // within one test reuse the path, which works because they run one after another and
        // remove the file before returning.
        script_file = fs::temp_directory_path() /
                      ("buildsite-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before the program starts.
        std::ofstream(script_file) << script;
        cmd += " --script " + script_file.string();
    }
    // Joining the error stream to the output lets one search cover option errors, script errors
    // and event lines alike.
    auto ran = test_support::run_command(cmd + " 2>&1");
    Result r{ran.status, ran.out};
    if (!script_file.empty()) fs::remove(script_file);
    return r;
}

// The extra options come last, after a space, so a caller passes them without a leading blank.
std::string basic(const std::string& extra = "") {
    return "--scenes " + fixture_dir() + " --scene runner_basic " + extra;
}

}  // namespace

TEST(Runner, PrintsObjectStateAsFloat32Digits) {
    auto r = run(basic(), "frames 1\nprint cenet\nprint w1\nprint \"hand (1)\"\nprint nothing\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Nine significant digits tell neighbouring float32 values apart: 9.43999958 is the float
    // nearest 9.44. The frame number at the front and the newline at the end pin the whole line,
    // so an added or missing field fails here.
    EXPECT_NE(r.out.find("2\tprint\tcenet active=1 parent=- local=9.43999958,-0.720000029,0 "
                         "world=9.43999958,-0.720000029,0 scale=1,1,1 sprite=on collider=on Drag=0\n"),
              std::string::npos)
        << r.out;
    // World position is the parent's plus the local offset: 9.43999958 - 0.5 gives 8.93999958, and
    // -0.720000029 - 0.5 gives -1.22000003.
    EXPECT_NE(r.out.find("print\tw1 active=1 parent=cenet local=-0.5,-0.5,0 world=8.93999958,-1.22000003,0"),
              std::string::npos)
        << r.out;
    // A name with a space is printed in quotes, and an inactive object is still found and printed
    // with active=0.
    EXPECT_NE(r.out.find("print\t\"hand (1)\" active=0 parent=-"), std::string::npos) << r.out;
    // Printing an unknown name yields a "missing" line and leaves the exit status at 0, unlike a
    // click on one.
    EXPECT_NE(r.out.find("print\tnothing missing"), std::string::npos) << r.out;
}

TEST(Runner, ExpectMatchesAPrintLineWholeAndPrintShowsUiSwitches) {
    // Wraps a text as one script argument, turning each inner quote into \" so that a printed name
    // such as "button (1)" survives the script's own quoting. Backslashes are not escaped, so the
    // text must not contain them.
    auto quoted = [](const std::string& text) {
        std::string q = "\"";
        for (char ch : text) q += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        return q + "\"";
    };
    // The expected text starts at the object's name: the frame number and the word print are not
    // part of what expect compares.
    const std::string button = "\"button (1)\" active=1 parent=Canvas local=480,100,0 world=480,100,0 "
                               "scale=1,1,1 image=on button=on Drag=0";
    auto r = run(basic(), "frames 1\nprint \"button (1)\"\nexpect " + quoted(button) + "\n");
    EXPECT_EQ(r.status, 0) << r.out;

    // Only the whole line counts, and only once: an expect clears what came before it.
    auto part = run(basic(), "frames 1\nprint cenet\nexpect \"cenet active=1\"\n");
    // The text given is only the beginning of the printed line, so the expect fails and the status
    // is 1.
    EXPECT_EQ(part.status, 1) << part.out;
    const std::string w1 = "w1 active=1 parent=cenet local=-0.5,-0.5,0 world=8.93999958,-1.22000003,0 scale=1,1,1 Drag=0";
    auto once = run(basic(), "frames 1\nprint w1\nexpect " + quoted(w1) + "\n");
    EXPECT_EQ(once.status, 0) << once.out;
    // One print feeds two equal expects: the first uses the line up and the second has nothing
    // left to match.
    auto twice = run(basic(), "frames 1\nprint w1\nexpect " + quoted(w1) + "\nexpect " + quoted(w1) + "\n");
    EXPECT_EQ(twice.status, 1) << twice.out;
}

TEST(Runner, FirstLineIsTheLaunchSceneOnFrameOne) {
    auto r = run(basic("--seconds 0"));
    EXPECT_EQ(r.status, 0);
    // Comparing everything before the first newline, not just searching for it, proves that no
    // other line is printed ahead of the scene line.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1\tscene\trunner_basic");
}

// Status 0 means the script ran through, 1 that a step failed during play, and 2 that the options,
// the script or the launch scene could not be used. Script errors also carry the line number,
// counted from 1.
TEST(Runner, ExitStatuses) {
    struct Case {
        // Printed with a failed expectation to tell which row of the table it came from.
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
        {"no repeat", basic("--repeat 0"), "frames 1\n", 2, "--repeat needs a whole number from 1 to 1000"},
        {"repeat not a number", basic("--repeat twice"), "frames 1\n", 2, "--repeat needs a whole number"},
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
    // The load is requested on frame 1 and its error appears on frame 2, so a load takes effect
    // with the next frame. The old scene stays in place, which is why cenet can still be printed
    // afterwards.
    EXPECT_NE(r.out.find("2\terror\tscene \"damscene\" not found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("print\tcenet active=1"), std::string::npos) << r.out;
}

TEST(Runner, RepeatPlaysTheScriptAgainInTheSameProcess) {
    // A failing expect ends the run in the pass in which it fails.
    auto r = run(basic("--repeat 3"), "frames 2\nprint cenet\nload runner_basic\nuntil-scene runner_basic\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // A pass lasts three frames: "frames 2" goes from 1 to 3, where the print happens, and the
    // reload takes one more. The next prints therefore fall on 3 + 3 = 6 and 6 + 3 = 9.
    for (const char* line : {"3\tprint\tcenet", "6\tprint\tcenet", "9\tprint\tcenet"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // A fourth pass would print on frame 12, so its absence shows that the count of 3 is the total
    // and not the number of extra passes.
    EXPECT_EQ(r.out.find("12\tprint"), std::string::npos) << r.out;

    // The print stands after the failing expect, so it would show up if the run went past the
    // failure in the first pass or began a second one.
    auto failing = run(basic("--repeat 2"), "frames 1\nexpect \"never\"\nprint cenet\n");
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.out.find("print\tcenet"), std::string::npos) << failing.out;
}

TEST(Runner, SameScriptAndSeedPrintTheSameBytes) {
    const std::string script = "frames 5\nclick \"button (1)\"\nload runner_basic\nuntil-scene runner_basic\nstate\n";
    auto a = run(basic("--seed 7 --seconds 1"), script);
    auto b = run(basic("--seed 7 --seconds 1"), script);
    EXPECT_EQ(a.status, 0) << a.out;
    // The comparison covers the complete output, so anything that differs between two processes,
    // such as a clock time or a memory address, must stay out of the printed lines.
    EXPECT_EQ(a.out, b.out);
}

TEST(Runner, HelpExplainsEveryCommand) {
    auto r = run("--help");
    EXPECT_EQ(r.status, 0);
    // The list is kept by hand: a new script command is checked for its help text only once it is
    // added here.
    for (const char* cmd : {"frames N", "wait SECONDS", "until-scene NAME", "load NAME", "click NAME", "drag NAME",
                            "press X Y", "call NAME METHOD", "set FIELD VALUE", "network on|off", "fill on|off",
                            "print NAME", "state", "expect TEXT"})
        EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
}

// Counts places where the piece starts, not lines. The two agree only if the piece occurs at most
// once in a line, so callers include tabs and the newline in it. The search moves on by one
// character, so overlapping hits count too: "aa" in "aaa" gives 2. The piece must not be empty,
// since that would match at each position.
size_t count_lines(const std::string& out, const std::string& piece) {
    size_t n = 0;
    for (size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, at + 1)) ++n;
    return n;
}

// Uses the project's own scenes folder and not the fixtures, so tests built on it depend on the
// real homepage content and its timing.
std::string homepage(const std::string& extra = "") {
    return "--scenes " + std::string(BUILDSITE_SOURCE_DIR) + "/scenes --scene homepage " + extra;
}

// `click` presses and releases where a finger would: a button that a finger cannot click is not clicked, and
// the run goes on with a warning that says why.
TEST(Runner, ClickGoesThroughTheUiHitTest) {
    // The same click is tried twice: on the launch frame, while the splash still lies over the
    // button, and again after 3.5 seconds.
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
    // Each object in the fixture stands for one reason a press does not reach a button: covered,
    // inactive, not interactable, button disabled, or nothing to hit at its centre.
    for (const Case& c : {Case{"under", "is covered by \"cover\""}, Case{"off", "is inactive"},
                          Case{"stiff", "is not interactable"}, Case{"disabled", "has its button disabled"},
                          Case{"ghost", "has no raycast target under its centre"}}) {
        auto rc = run(click_fixture, std::string("click ") + c.button + "\nframes 1\n");
        EXPECT_EQ(rc.status, 0) << c.button << "\n" << rc.out;
        // For the first row this builds: click: "under" is covered by "cover", not clicked. The
        // tab in front and the newline behind tie it to a complete warning event.
        EXPECT_NE(rc.out.find(std::string("\twarning\tline 1: click: \"") + c.button + "\" " + c.why + ", not clicked\n"),
                  std::string::npos)
            << rc.out;
    }
    // An object with no button at all is a mistake in the script, so the click fails the run with
    // status 1 where the cases above only warn.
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
    // The process id gives each test process its own folder, and mkfifo needs that because it
    // fails on a path that already exists.
    const fs::path dir = fs::temp_directory_path() / ("buildsite-runner-args-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Opening a FIFO for reading normally blocks until a writer turns up, so the program has to
    // look at the file type before it opens a script; otherwise its case below would hang. The
    // check is fatal because that case is meaningless without the FIFO.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Rows sit just past a limit (100000001 frames, seed 4294967296, 1001 fps) or are not plain
    // finite numbers. 1e39 fits a double but not a float, whose largest value is about 3.4e38. The
    // two NUL rows pass an explicit length, 10 and 16 characters, because a string built from the
    // bare literal would end at the NUL.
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
        // All of these are refused as bad input with status 2, never as a step that failed in play
        // with status 1.
        EXPECT_EQ(r.status, 2) << c.args << " | " << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.args << " | " << c.script << "\n" << r.out;
    }
    // The edges still run.
    for (const std::string& ok : {basic("--seed 4294967295 --seconds 0"), basic("--fps 1000 --seconds 0")}) {
        // The values are the last ones allowed: 1000000 and -1000000 for set, together with the
        // highest seed in one run and the highest frame rate in the other.
        auto r = run(ok, "set i 1000000\nset counttool -1000000\nwait 0.5\n");
        EXPECT_EQ(r.status, 0) << ok << "\n" << r.out;
    }
    // The FIFO goes with the folder. Expectations that fail in the loops do not return early, so
    // this is still reached after them.
    fs::remove_all(dir);
}

TEST(Runner, ScriptLinesEndAtLfCrLfOrCr) {
    // The fourth script uses bare carriage returns and has no line end after its last command,
    // which must still run. If a lone CR did not end a line, its opening comment would swallow all
    // that follows.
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
    // A logged line does not expire: it can still be matched several frames later, as long as no
    // expect came in between.
    auto later = run(homepage("--seconds 0"), "wait 1\nframes 5\n" + line);
    EXPECT_EQ(later.status, 0) << later.out;
}

// With no fill, the ad manager asks again at once and the rewarded button 5 s later, both on the one shared
// video: a minute of play stays at one failure per load, one load per half second of latency.
TEST(Runner, RewardedVideoWithoutFillFailsOncePerLoad) {
    auto r = run(homepage(),
                 "fill off first\ncall ads Load_RewardBasedVideo\nwait 60\n");
    // The output of a minute's play is long, so a failure message shows just its first 2000
    // characters.
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    // The manager and the button each log every failure with this same line: at most two lines per load.
    size_t lines = count_lines(r.out, "\tlog\tHandleRewardBasedVideoFailedToLoad event received with message: no fill\n");
    // The lower bound proves that the retries keep going for the whole minute and do not stop
    // after a few failures.
    EXPECT_GE(lines, 200u);
    // Loads of half a second give 60 * 2 = 120 in a minute, plus one for a load at the edge: 121
    // loads with two lines each make 242 lines at most.
    EXPECT_LE(lines, 2u * (60 * 2 + 1));
    EXPECT_EQ(count_lines(r.out, "\terror\t"), 0u);
}

// Every walkthrough in scenarios/ plays through. A script's first line may give
// its launch options: "# run: --scene scene1".
TEST(Walkthroughs, EveryScenarioPlaysThrough) {
    fs::path dir = fs::path(BUILDSITE_SOURCE_DIR) / "scenarios";
    // A missing folder skips the test, and so does a folder without .txt files further down, so an
    // empty set is not reported as a pass.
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
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the tag. For "# run: --scene scene1" the rest, " --scene scene1", is added to the
        // arguments. The program itself reads the line as a comment.
        if (first.rfind(tag, 0) == 0) args += " " + first.substr(tag.size());
        // The script is named in the arguments and not handed to run as text, because run deletes
        // the file it makes for a text and would otherwise work on a copy.
        args += " --script " + entry.path().string();
        auto r = run(args);
        EXPECT_EQ(r.status, 0) << entry.path().filename() << "\n" << r.out;
    }
    if (seen == 0) GTEST_SKIP() << "no walkthroughs yet";
}

// Every line of a script is checked whole before the first frame: a bad line after a long wait stops the run
// at once, with its line number. Game state fields take only numbers that fit them, finite ones for floats.
TEST(Runner, EveryLineIsCheckedBeforePlayStarts) {
    struct Case {
        std::string line;
        std::string output;
    };
    // Whole-number fields refuse fractions, b_tab_1 refuses 2, and is_old_position needs exactly
    // three finite numbers. -3.5e38 is refused because the float range ends near -3.4e38.
    const Case cases[] = {
        {"set i abc", "line 2: set: \"abc\" does not fit i"},
        {"set i 1.5", "line 2: set: \"1.5\" does not fit i"},
        {"set SceneNumber x", "line 2: set: \"x\" does not fit SceneNumber"},
        {"set b_tab_1 2", "line 2: set: \"2\" does not fit b_tab_1"},
        {"set f_is_scaling nan", "line 2: set: \"nan\" does not fit f_is_scaling"},
        {"set f_is_scaling NAN", "line 2: set: \"NAN\" does not fit f_is_scaling"},
        {"set f_is_scaling inf", "line 2: set: \"inf\" does not fit f_is_scaling"},
        {"set f_is_scaling -infinity", "line 2: set: \"-infinity\" does not fit f_is_scaling"},
        {"set f_is_scaling 1e39", "line 2: set: \"1e39\" does not fit f_is_scaling"},
        {"set f_is_scaling -3.5e38", "line 2: set: \"-3.5e38\" does not fit f_is_scaling"},
        {"set is_old_position nan,inf,-inf", "line 2: set: \"nan,inf,-inf\" does not fit is_old_position"},
        {"set is_old_position 1,inf,0", "line 2: set: \"1,inf,0\" does not fit is_old_position"},
        {"set is_old_position 1,2,1e39", "line 2: set: \"1,2,1e39\" does not fit is_old_position"},
        {"set is_old_position 1,2", "line 2: set: \"1,2\" does not fit is_old_position"},
        {"set nothing 1", "line 2: no game state field \"nothing\""},
        {"fill off bogus", "line 2: fill: no ad source \"bogus\""},
        {"fill maybe", "line 2: fill takes on or off"},
    };
    for (const Case& c : cases) {
        auto r = run(basic(), "wait 100\n" + c.line + "\n");
        EXPECT_EQ(r.status, 2) << c.line << "\n" << r.out.substr(0, 500);
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.line << "\n" << r.out.substr(0, 500);
        EXPECT_EQ(r.out.find("\tscene\t"), std::string::npos) << c.line << ": a frame ran\n" << r.out.substr(0, 500);
    }
    // What fits still plays, up to the float32 edges.
    auto r = run(basic("--seconds 0"), "set f_is_scaling -3.4e38\nset is_old_position 1.5,-2,3.4e38\nfill off video\n"
                                       "set b_tab_1 true\nstate\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The spaces on both sides make the match a whole field: neither a longer name with the same
    // ending nor a value such as 10 can satisfy it.
    EXPECT_NE(r.out.find(" b_tab_1=1 "), std::string::npos) << r.out;
    // 3.4e38 is close to the largest float32 and is printed as the nearest one, 3.39999995e+38.
    EXPECT_NE(r.out.find(" is_old_position=1.5,-2,3.39999995e+38 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" f_is_scaling=-3.39999995e+38 "), std::string::npos) << r.out;
}

// One event is one line: control characters and backslashes in any text are written as escapes.
TEST(Runner, OutputTextsEscapeControlCharacters) {
    // The literal is split after \x01 because the b that follows is a hex digit and would become
    // part of the escape. The script also needs its own escaping: it holds back\\slash, which
    // names an object with one backslash, and the output doubles it again.
    auto r = run("--scenes " + fixture_dir() + " --scene runner_escape --seconds 0",
                 "print kid\nprint \"tab\there\"\nprint \"back\\\\slash\"\nload \"a\x01" "b\"\nframes 1\n"
                 "click \"odd\x7fname\"\n");
    // Missing objects and the failed load leave the status alone; the 1 comes from the last click.
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string lines[] = {
        "1\tprint\tkid active=1 parent=\"level\\n7\\tfail\\tinjected: the level failed\\r\\x01\\x7F\\\\\" local=0,0,0",
        "1\tprint\ttab\\there missing\n",
        "1\tprint\tback\\\\slash missing\n",
        "2\terror\tscene \"a\\x01b\" not found",
        "2\tfail\tline 6: click: no active object \"odd\\x7Fname\"\n",
    };
    for (const std::string& line : lines) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // Two tabs separate frame, event and text, so a raw tab inside a name would raise the
        // count. A raw newline could still split one event into two well-formed lines, which the
        // exact texts above catch.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
        // The parameter is unsigned because bytes from 0x80 up would be negative in a signed char
        // and would wrongly count as below 0x20.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](unsigned char ch) { return ch < 0x20 && ch != '\t'; }))
            << line;
    }
    // A bad script line names its text the same way.
    auto bad = run(basic(), "jump\x1b[2J\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("line 1: unknown command \"jump\\x1B[2J\"\n"), std::string::npos) << bad.out;
    // The single quotes are for the shell, which passes the text on as one argument with the
    // carriage return inside.
    auto option = run("'--fast\rer'");
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.out.find("unknown option \"--fast\\rer\"\n"), std::string::npos) << option.out;
}
