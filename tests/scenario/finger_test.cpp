// Presses as a finger makes them: only on the 960 x 640 screen and not under a full-screen ad, and the
// runner's click and drag only where a finger could press the thing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/run_command.hpp"

namespace fs = std::filesystem;

namespace {

struct Played {
    int status;
    std::string out;
};

// Plays `script` on a fixture scene.
Played play_on(const std::string& scene, const std::string& script) {
    fs::path file = fs::temp_directory_path() /
                    ("buildsite-finger-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    std::ofstream(file) << script;
    auto ran = test_support::run_command(std::string(BUILDSITE_BINARY) + " run --scenes " BUILDSITE_SOURCE_DIR
                                         "/tests/scenario/fixtures/scenes --scene " + scene + " --seconds 0 --script " +
                                         file.string() + " 2>&1");
    fs::remove(file);
    return {ran.status, ran.out};
}

bool has(const std::string& out, const std::string& piece) { return out.find(piece) != std::string::npos; }

}  // namespace

// Buttons and pieces hang over each edge of the screen (runner_edges): a press on the edge reaches them, a press
// just beyond it reaches nothing.
TEST(Finger, PressesAtAndBeyondEachScreenEdge) {
    struct Case {
        const char* what;
        float x, y;
        const char* reaches;  // the url line of a button, "drag" for a piece, "" for nothing
    };
    const Case cases[] = {
        {"left edge, button", 0, 320, "https://example.com/left"},
        {"inside the left edge, button", 5, 320, "https://example.com/left"},
        {"beyond the left edge, button", -0.5f, 320, ""},
        {"far beyond the left edge, button", -30, 320, ""},
        {"right edge, button", 960, 320, "https://example.com/right"},
        {"beyond the right edge, button", 960.5f, 320, ""},
        {"bottom edge, button", 480, 0, "https://example.com/bottom"},
        {"beyond the bottom edge, button", 480, -1, ""},
        {"top edge, button", 480, 640, "https://example.com/top"},
        {"beyond the top edge, button", 480, 640.5f, ""},
        {"left edge, piece", 0, 100, "drag"},
        {"beyond the left edge, piece", -1, 100, ""},
        {"right edge, piece", 960, 100, "drag"},
        {"beyond the right edge, piece", 961, 100, ""},
        {"bottom edge, piece", 200, 0, "drag"},
        {"beyond the bottom edge, piece", 200, -1, ""},
        {"top edge, piece", 200, 640, "drag"},
        {"beyond the top edge, piece", 200, 641, ""},
    };
    for (const Case& c : cases) {
        char press[64];
        std::snprintf(press, sizeof press, "press %g %g\n", c.x, c.y);
        auto r = play_on("runner_edges", std::string("set i 2\n") + press + "frames 1\nrelease\nframes 1\n");
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
        const std::string reaches = c.reaches;
        EXPECT_EQ(has(r.out, "\turl\t"), reaches.rfind("https:", 0) == 0) << c.what << "\n" << r.out;
        if (!reaches.empty() && reaches != "drag") EXPECT_TRUE(has(r.out, "\turl\t" + reaches + "\n")) << c.what;
        EXPECT_EQ(has(r.out, "\tlog\ti m in drag count obj1 down\n"), reaches == "drag") << c.what << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "\terror\t")) << c.what << "\n" << r.out;
    }
}

// A finger that slides off the screen still drags the piece, and lifting it there ends the drag.
TEST(Finger, ADragUnderWayFollowsAndEndsOffTheScreen) {
    auto r = play_on("runner_edges",
                     "set i 2\npress 0 100\nframes 1\nmove -200 100\nframes 1\nprint west\nrelease\nframes 1\n"
                     "print west\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "3\tprint\twest active=1 parent=- local=-10.625,-3.4375,0 ")) << r.out;
    EXPECT_TRUE(has(r.out, "4\tlog\ti m in drag count0\n")) << r.out;
    EXPECT_TRUE(has(r.out, "4\tprint\twest active=1 parent=- local=-7.5,-3.4375,0 ")) << r.out;
}

// `click` and `drag` press at the centre of the thing; off the screen, under another collider or under a
// full-screen ad they warn and press nothing, and a refused drag still takes the drag's frames.
TEST(Finger, ClickAndDragWarnWhereAFingerCannotPress) {
    auto r = play_on("runner_finger",
                     "drag crate spot\n"
                     "drag buried spot\n"
                     "drag far spot 4\n"
                     "click below\n"
                     "click plain\n"
                     // The rewarded-video button opens the second network's video once it has loaded.
                     "frames 60\n"
                     "click \"rewarded video\"\n"
                     "frames 2\n"
                     "click plain\n"
                     "drag crate spot\n"
                     "wait 4\n"
                     "click plain\n"
                     "drag crate spot\n"
                     "print crate\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const char* warnings[] = {
        "14\twarning\tline 2: drag: \"buried\" is covered by \"lid\", not dragged\n",
        "27\twarning\tline 3: drag: \"far\" is off the screen (its centre at 1056,320), not dragged\n",
        "34\twarning\tline 4: click: \"below\" is off the screen (its centre at 480,-30), not clicked\n",
        "99\twarning\tline 9: click: \"plain\" is under the full-screen \"ad: second-network video\", not clicked\n",
        "100\twarning\tline 10: drag: \"crate\" is under the full-screen \"ad: second-network video\", not dragged\n",
    };
    for (const char* w : warnings) EXPECT_TRUE(has(r.out, w)) << w << r.out;
    size_t n = 0;
    for (size_t at = r.out.find("\twarning\t"); at != std::string::npos; at = r.out.find("\twarning\t", at + 1)) ++n;
    EXPECT_EQ(n, std::size(warnings)) << "the pieces and buttons a finger reaches take their presses\n" << r.out;
    EXPECT_TRUE(has(r.out, "\tads\tsecond-network video closed\n")) << r.out;
    EXPECT_TRUE(has(r.out, "367\tprint\tcrate ")) << "a refused drag takes its frames too\n" << r.out;
}
