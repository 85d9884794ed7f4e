// The video-ad service: placements load after initialisation and after each show.
#include "adlib_test_support.hpp"

using namespace adlibtest;
using adlib::video::ShowResult;

class VideoTest : public SimTest {
protected:
    adlib::video::Service& svc() { return adlib::video::service(e()); }
};

TEST_F(VideoTest, PlacementsGetReadyAfterInitialisation) {
    EXPECT_FALSE(svc().is_ready("video"));
    svc().initialize("game-1", false);
    EXPECT_EQ(svc().game_id(), "game-1");
    EXPECT_FALSE(svc().test_mode());
    // Initialising starts the loads but does not finish them: readiness needs the same latency as
    // any other load.
    EXPECT_FALSE(svc().is_ready("video"));
    advance(0.6);
    EXPECT_TRUE(svc().is_ready("video"));
    EXPECT_TRUE(svc().is_ready("rewardedVideo"));
    EXPECT_FALSE(svc().is_ready("elsewhere"));
    // An unknown name gives an empty Ref, so callers have to test it before use.
    EXPECT_FALSE(svc().placement_content("elsewhere"));
    auto c = svc().placement_content("video");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->shows_ad());
}

TEST_F(VideoTest, PlacementKeepsTryingUntilItFills) {
    sim().set_fill("video", false);
    svc().initialize("g", false);
    advance(3);
    EXPECT_FALSE(svc().is_ready("video"));
    sim().set_fill("video", true);
    // No call asks for this load; the placement retries by itself. A load begun while there was no
    // fill still fails, so the time allows for that one to end and another 0.5 s load to follow.
    advance(1.1);
    EXPECT_TRUE(svc().is_ready("video"));
}

TEST_F(VideoTest, ShowReportsItsResultAndReloads) {
    struct Row {
        bool to_end;
        ShowResult result;
    } rows[] = {{true, ShowResult::Finished}, {false, ShowResult::Skipped}};
    svc().initialize("g", false);
    advance(0.6);
    for (const Row& r : rows) {
        e().log().clear();
        sim().set_watch_to_end(r.to_end);
        auto l = listener();
        std::vector<ShowResult> got;
        svc().placement_content("video")->show(l, [&](ShowResult res) { got.push_back(res); });
        EXPECT_FALSE(svc().is_ready("video"));
        // The show ends at 3 s and the reload starts then. At 3.1 s it is under way, so the
        // placement is not ready yet; 0.6 s later it is, which the next row relies on.
        advance(3.1);
        EXPECT_EQ(got, std::vector<ShowResult>{r.result});
        EXPECT_EQ(ads_lines(),
                  (std::vector<std::string>{"video-ad service video opened", "video-ad service video closed"}));
        EXPECT_FALSE(svc().is_ready("video"));
        advance(0.6);
        EXPECT_TRUE(svc().is_ready("video"));
    }
}

TEST_F(VideoTest, ShowingAPlacementThatIsNotReadyFails) {
    svc().initialize("g", false);
    auto l = listener();
    std::vector<ShowResult> got;
    // No time has passed since the initialisation, so the placement is still loading. The content
    // can be asked to show all the same, and the refusal arrives through the callback within a
    // frame.
    svc().placement_content("video")->show(l, [&](ShowResult res) { got.push_back(res); });
    frames(1);
    EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(ads_lines().empty());
}

TEST_F(VideoTest, FinishCallbackOfAGoneComponentIsDropped) {
    svc().initialize("g", false);
    advance(0.6);
    auto l = listener();
    int calls = 0;
    svc().placement_content("rewardedVideo")->show(l, [&](ShowResult) { ++calls; });
    // The callback is tied to this component, which goes while the video is open. The 4 s that
    // follow outlast the 3 s show.
    e().destroy(l->game_object());
    advance(4);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads_lines().size(), 2u);  // the video still played
}
