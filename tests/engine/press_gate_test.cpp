// The press gate: a press reaches nothing off the screen or while a service covers the whole screen;
// moves and releases still reach a drag already under way.
#include "test_support.hpp"

namespace enginetest {
namespace {

using engine::Vec2;

// A full-screen view of a service beside the engine, opened and closed by the test.
class Curtain : public engine::Service {
public:
    explicit Curtain(engine::Engine&) {}
    std::string cover;
    std::string screen_cover() const override { return cover; }
};

class PressGate : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load("ui");  // "btn": 80 x 40 pixels at (100, 100); the camera of the fixtures
        piece_ = probe_object("piece", {0, 0, 0});
        add_box(piece_);
        e().step();
    }
    void tap(Vec2 p) {
        e().pointer_press(p);
        e().step();
        e().pointer_release();
        e().step();
    }
    engine::Ref<engine::SceneObject> piece_;
};

TEST_F(PressGate, ACoverTakesEveryPressUntilItCloses) {
    Curtain& curtain = e().service<Curtain>();
    curtain.cover = "ad: full";
    EXPECT_EQ(e().screen_cover(), "ad: full");
    tap({100, 100});
    tap(px(0, 0));
    EXPECT_EQ(count_of("Receiver.clicked"), 0u);
    EXPECT_EQ(count_of("piece.down"), 0u);
    EXPECT_FALSE(e().pressed_object());

    curtain.cover.clear();
    EXPECT_EQ(e().screen_cover(), "");
    tap({100, 100});
    tap(px(0, 0));
    EXPECT_EQ(count_of("Receiver.clicked"), 1u);
    EXPECT_EQ(count_of("piece.down"), 1u);
}

// The level runs on behind a cover: a drag begun before it opens goes on and ends as the finger moves and lifts.
TEST_F(PressGate, ADragUnderWayGoesOnUnderACoverAndOffTheScreen) {
    e().pointer_press(px(0, 0));
    e().step();
    ASSERT_EQ(count_of("piece.down"), 1u);
    e().service<Curtain>().cover = "ad: full";
    size_t drags = count_of("piece.drag");
    e().pointer_move({-50, 700});
    e().step();
    EXPECT_EQ(count_of("piece.drag"), drags + 1);
    EXPECT_EQ(e().pointer(), (Vec2{-50, 700}));
    e().pointer_release();
    e().step();
    EXPECT_EQ(count_of("piece.up"), 1u);
    EXPECT_FALSE(e().pressed_object());
}

TEST_F(PressGate, APressWithNoPlaceOnTheScreenReachesNothing) {
    // The button's rectangle reaches past the screen's left edge once it stands at x 10.
    e().find("btn")->set_position({10, 100, 0});
    piece_->set_position({-7.5f, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vec2 p : {Vec2{-1, 100}, Vec2{nan, 100}, Vec2{10, nan}, Vec2{-1, 320}, Vec2{nan, nan}}) tap(p);
    EXPECT_EQ(count_of("Receiver.clicked"), 0u);
    EXPECT_EQ(count_of("piece.down"), 0u);
    tap({0, 100});
    tap({0, 320});
    EXPECT_EQ(count_of("Receiver.clicked"), 1u);
    EXPECT_EQ(count_of("piece.down"), 1u);
}

}  // namespace
}  // namespace enginetest
