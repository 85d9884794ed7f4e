// A full-screen ad of any source covers the screen while it is open: it takes every press, and the game
// behind it runs on. Banners cover only their place and take nothing.
#include <functional>

#include "adlib_test_support.hpp"

using namespace adlibtest;

namespace {

class Presses : public engine::Component {
public:
    int downs = 0;
    void on_pointer_down() override { ++downs; }
};

class ScreenCover : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        e().registry().add<Presses>("Presses");
        auto cam = e().create_object("Main Camera");
        cam->set_tag("MainCamera");
        cam->set_position({0, 0, -10});
        cam->add<engine::Camera>();
        piece_ = e().create_object("piece");
        piece_->add<engine::BoxCollider>().size = {1, 1, 1};
        piece_->add<Presses>();
        e().step();
    }
    // A tap on the piece in the middle of the screen; true when the piece heard it.
    bool tap() {
        int before = piece_->get<Presses>()->downs;
        e().pointer_press({480, 320});
        e().pointer_release();
        e().step();
        return piece_->get<Presses>()->downs > before;
    }
    engine::Ref<engine::SceneObject> piece_;
};

TEST_F(ScreenCover, EveryFullScreenAdTakesEveryPressWhileItIsOpen) {
    // Each row loads its ad and gives back how to show it.
    using Show = std::function<void()>;
    struct Row {
        const char* cover;
        std::function<Show(engine::Engine&)> load;
    };
    const Row rows[] = {
        {"ad: first-network interstitial",
         [](engine::Engine& e) -> Show {
             auto ad = adlib::first::InterstitialAd::create(e, "inter");
             ad->load({});
             return [ad] { ad->show(); };
         }},
        {"ad: first-network video",
         [](engine::Engine& e) -> Show {
             auto ad = adlib::first::RewardBasedVideoAd::instance(e);
             ad->load({}, "video");
             return [ad] { ad->show(); };
         }},
        {"ad: second-network interstitial",
         [](engine::Engine& e) -> Show {
             auto ad = adlib::second::InterstitialAd::create(e, "inter");
             ad->load();
             return [ad] { ad->show(); };
         }},
        {"ad: second-network video",
         [](engine::Engine& e) -> Show {
             auto ad = adlib::second::RewardedVideoAd::create(e, "video");
             ad->load();
             return [ad] { ad->show(); };
         }},
        {"ad: video-ad service content",
         [](engine::Engine& e) -> Show {
             adlib::video::service(e).initialize("game", true);
             return [&e] { adlib::video::service(e).placement_content("video")->show(); };
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cover);
        TearDown();
        SetUp();
        // A banner at the bottom does not cover the screen.
        adlib::first::BannerView::create(e(), "banner", adlib::first::AdSize::smart(),
                                         adlib::first::AdPosition::Bottom)
            ->load({});
        Show show = r.load(e());
        advance(1);
        EXPECT_EQ(e().screen_cover(), "");
        EXPECT_TRUE(tap());

        show();
        EXPECT_EQ(e().screen_cover(), r.cover);
        EXPECT_FALSE(tap());
        advance(2.5);
        EXPECT_EQ(e().screen_cover(), r.cover);
        EXPECT_FALSE(tap());
        advance(1);
        EXPECT_EQ(e().screen_cover(), "") << "closed after the show duration";
        EXPECT_TRUE(tap());
        EXPECT_EQ(e().log().count("error"), 0u);
    }
}

}  // namespace
