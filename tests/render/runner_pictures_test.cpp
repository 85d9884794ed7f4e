// `shot FILE`, `run --shots DIR` and `play` as a developer runs them: the files they
// leave, their names, and clear errors for paths that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "render/png.hpp"
#include "support/run_command.hpp"
#include "render_support.hpp"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

using Result = test_support::CommandResult;

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("buildsite-pictures-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `buildsite COMMAND` on the render fixtures with `script`; `env` goes before the command.
    Result run(const std::string& command, const std::string& args, const std::string& script,
               const std::string& env = "") {
        fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        std::string cmd = env + " " + BUILDSITE_BINARY + " " + command + " --scenes " + BUILDSITE_SOURCE_DIR +
                          "/tests/render/fixtures --scene pixels --script " + file.string() + " " + args + " 2>&1";
        return test_support::run_command(cmd);
    }

    static engine::Color pixel(const render::Pixels& p, int x, int y) {
        const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f, 1};
    }

    fs::path dir;
};

TEST_F(Pictures, ShotWritesTheCurrentFrame) {
    auto r = run("run", "", "shot " + (dir / "a.png").string() + "\ncall red nothing\n");
    ASSERT_NE(r.status, 2) << r.out;
    render::Pixels p = render::read_png(dir / "a.png");
    ASSERT_EQ(p.width, 960);
    ASSERT_EQ(p.height, 640);
    EXPECT_TRUE(near(pixel(p, px(-4.9f), py(2.9f)), {1, 0, 0, 1}));
}

TEST_F(Pictures, ShotsOfEachSceneNamedByFrameAndScene) {
    // "pixels" is left after 1 s, before its 2 s: its picture is its last frame.
    auto r = run("run", "--shots " + (dir / "out/deeper").string(), "wait 1\nload blank\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> names;
    for (auto& f : fs::directory_iterator(dir / "out/deeper")) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"000061-pixels.png", "000182-blank.png"}));
    render::Pixels p = render::read_png(dir / "out/deeper/000182-blank.png");
    EXPECT_TRUE(near(pixel(p, 400, 250), {1, 1, 1, 1}));
}

TEST_F(Pictures, ShotsEveryIntervalOfGameTime) {
    // Every 0.5 s from the first frame (frames 1, 31, 61), then the scene's own picture as the run ends.
    auto r = run("run", "--shots " + dir.string() + "/every --shots-every 0.5", "wait 1.2\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> names;
    for (auto& f : fs::directory_iterator(dir / "every")) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"000001-pixels.png", "000031-pixels.png", "000061-pixels.png",
                                               "000073-pixels.png"}));
}

TEST_F(Pictures, PathsThatCannotBeWrittenAreClearErrors) {
    struct Case {
        const char* what;
        std::string command, args, script, message;
    } cases[] = {
        {"shot into a missing folder", "run", "", "shot /nonexistent-folder/a.png\n",
         "line 1: shot: cannot write picture /nonexistent-folder/a.png: No such file or directory"},
        {"shot without a file", "run", "", "shot\n", "line 1: \"shot\" takes 1 argument"},
        {"--shots on a file", "run", "--shots " + (dir / "script.txt").string(), "", "cannot make picture folder"},
        {"--shots is for run only", "play", "--shots x", "", "unknown option \"--shots\""},
        {"--shots-every without a folder", "run", "--shots-every 1", "", "--shots-every needs --shots DIR"},
        {"--shots-every of no time", "run", "--shots x --shots-every 0", "", "--shots-every needs a number of seconds"},
    };
    for (auto& c : cases) {
        auto r = run(c.command, c.args, c.script);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
    }
}

// A target that is not a regular file is refused without being opened (a FIFO would block), and a picture
// that fails part way (here a file size limit, as a full disk) leaves no file behind: no empty picture, no
// temporary. An older picture of the same name stays as it was.
TEST_F(Pictures, PictureThatCannotBeWrittenLeavesNothing) {
    const std::string limited = "trap '' XFSZ; ulimit -f 2; timeout 20";
    struct Case {
        const char* what;
        std::string args, script, env, message;
        std::vector<std::string> left;  // the folder's files afterwards, besides script.txt
    } cases[] = {
        {"shot into a FIFO", "", "shot " + (dir / "fifo.png").string() + "\n", "timeout 20",
         "cannot write picture " + (dir / "fifo.png").string() + ": not a regular file", {"fifo.png", "old.png"}},
        {"shot onto a folder", "", "shot " + dir.string() + "\n", "timeout 20", "not a regular file", {"fifo.png", "old.png"}},
        {"shot on a full disk", "", "shot " + (dir / "full.png").string() + "\n", limited,
         "cannot write picture " + (dir / "full.png").string() + ": File too large", {"fifo.png", "old.png"}},
        {"shot over an older picture on a full disk", "", "shot " + (dir / "old.png").string() + "\n", limited,
         "File too large", {"fifo.png", "old.png"}},
        {"--shots on a full disk", "--shots " + (dir / "shots").string(), "wait 3\n", limited, "File too large",
         {"fifo.png", "old.png", "shots"}},
    };
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    std::ofstream(dir / "old.png") << "older";
    for (auto& c : cases) {
        auto r = run("run", c.args, c.script, c.env);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("\tfail\t"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
        std::vector<std::string> left;
        for (auto& f : fs::recursive_directory_iterator(dir))
            if (f.path().filename() != "script.txt") left.push_back(fs::relative(f.path(), dir).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << c.what;
    }
    EXPECT_EQ(fs::file_size(dir / "old.png"), 5u);
}

TEST_F(Pictures, PlayPrintsWhatRunPrintsAndShootsTheWindow) {
    std::string script = "wait 0.5\nshot " + (dir / "w.png").string() + "\n";
    // SDL's dummy video driver: a window without a display (and without GL libraries to leak).
    auto played = run("play", "--seconds 0.2", script, "SDL_VIDEODRIVER=dummy");
    auto ran = run("run", "--seconds 0.2", script);
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_EQ(played.out, ran.out);
    render::Pixels p = render::read_png(dir / "w.png");
    ASSERT_EQ(p.width, 960);
    EXPECT_TRUE(near(pixel(p, px(-4.9f), py(2.9f)), {1, 0, 0, 1}));
}

TEST_F(Pictures, PlayWithoutADisplaySaysSo) {
    auto r = run("play", "", "", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("buildsite play: no display for a window"), std::string::npos) << r.out;
}

}  // namespace
