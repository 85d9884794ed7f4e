// What the simulated ad libraries show becomes boxes at their places on the screen.
#include <gtest/gtest.h>

#include "adlib/first.hpp"
#include "adlib/second.hpp"
#include "app/ad_overlays.hpp"

namespace {

// Turns seconds into whole steps at 60 a second and drops any fraction: 1 gives 60 steps, 4 gives
// 240.
void run_seconds(engine::Engine& e, float s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) e.step();
}

TEST(AdOverlays, BannersAtTheirPlacesAndFullScreenAdsOverAll) {
    engine::Engine e;
    auto first = adlib::first::BannerView::create(e, "unit", adlib::first::AdSize::standard(),
                                                  adlib::first::AdPosition::BottomRight);
    first->load({});
    auto second = adlib::second::AdView::create(e, "placement", adlib::second::AdSize::BannerHeight50);
    second->load();
    second->show(adlib::second::AdPosition::Top);
    EXPECT_TRUE(app::ad_overlays(e).empty()) << "nothing shows before the loads arrive";
    run_seconds(e, 1);

    auto boxes = app::ad_overlays(e);
    ASSERT_EQ(boxes.size(), 2u);
    // Centres are in screen units with y growing upwards: a 320 x 50 banner in the bottom right
    // corner has its centre at (800, 25), half its size in from both edges. The one at the top has
    // its centre at y 615 and takes the full width of 960.
    EXPECT_EQ(boxes[0].center, (engine::Vec2{960 - 160, 25}));
    EXPECT_EQ(boxes[0].size, (engine::Vec2{320, 50}));
    EXPECT_EQ(boxes[1].center, (engine::Vec2{480, 640 - 25}));
    EXPECT_EQ(boxes[1].size, (engine::Vec2{960, 50}));

    auto ad = adlib::first::InterstitialAd::create(e, "inter");
    ad->load({});
    run_seconds(e, 1);
    ad->show();
    e.step();
    boxes = app::ad_overlays(e);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes.back().size, (engine::Vec2{960, 640})) << "the full-screen ad is drawn last";
    EXPECT_NE(boxes.back().label.find("interstitial"), std::string::npos) << boxes.back().label;

    first->hide();
    second->dispose();
    // No call here closes the interstitial, so these 240 steps must be enough for it to leave by
    // itself.
    run_seconds(e, 4);
    EXPECT_TRUE(app::ad_overlays(e).empty()) << "hidden, disposed and closed ads leave the screen";
}

}  // namespace
