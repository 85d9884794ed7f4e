// The pit walkthroughs, launched on their own scenes with no ads object: each plays
// from its first bamboo piece to its end, every expected position and switch met,
// with no error or warning line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/runner.hpp"
#include "menus_support.hpp"

namespace {

TEST(PitWalkthrough, BothLevelsPlayToTheirEndWithoutAnErrorOrWarning) {
    for (const char* scene : {"pit", "pit2"}) {
        SCOPED_TRACE(scene);
        menus_test::reset_statics();
        app::RunOptions opt;
        opt.scene = scene;
        opt.script = (menus_test::source_dir() / "scenarios" / (std::string(scene) + ".txt")).string();
        opt.scene_dir = (menus_test::source_dir() / "scenes").string();
        std::ostringstream out, err;
        EXPECT_EQ(app::run(opt, out, err), 0) << out.str() << err.str();

        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) {
            auto kind = line.substr(line.find('\t') + 1);
            kind = kind.substr(0, kind.find('\t'));
            EXPECT_TRUE(kind != "error" && kind != "warning" && kind != "fail") << line;
        }
    }
}

}  // namespace
