// The pit walkthroughs, launched on their own scenes with no ads object: each plays
// from its first bamboo piece to its end, every expected position and switch met,
// with no error or warning line.
#include <gtest/gtest.h>

#include <string>

#include "walkthrough_support.hpp"

namespace {

TEST(PitWalkthrough, BothLevelsPlayToTheirEndWithoutAnErrorOrWarning) {
    for (const char* scene : {"pit", "pit2"}) {
        SCOPED_TRACE(scene);
        app::RunOptions opt;
        opt.scene = scene;
        walkthrough_test::Played r = walkthrough_test::play(walkthrough_test::scenario(scene), opt);
        EXPECT_EQ(r.status, 0) << r.output;

        for (const walkthrough_test::Line& l : r.lines)
            EXPECT_TRUE(l.kind != "error" && l.kind != "warning" && l.kind != "fail")
                << l.frame << '\t' << l.kind << '\t' << l.text;
    }
}

}  // namespace
