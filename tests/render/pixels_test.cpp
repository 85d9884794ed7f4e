// Pictures of a small fixture scene, checked pixel by pixel as a person would look at them.
#include <gtest/gtest.h>

#include "render/error.hpp"
#include "render_support.hpp"

using namespace rendertest;
using engine::Color;

namespace {

// Every test of this fixture starts with the "pixels" scene loaded, its bar set to half and one
// picture already drawn. Tests that only look can read pixels at once; a test that changes the
// scene must draw again first, since the pixels read are those of the last picture.
class Pixels : public Scene {
protected:
    void SetUp() override {
        load("pixels");
        e.find("bar")->get<engine::Image>()->set_fill_amount(0.5f);
        pic.draw(e);
    }
};

// The point is in pixels of the picture, with y counted down from the top. World places go through
// px and py; canvas places, whose y counts up, are written as 640 minus y.
struct Probe {
    const char* what;
    int x, y;
    Color want;
};

TEST_F(Pixels, WorldSpritesAndBackground) {
    // The two rotation probes work as a pair. A square of side 2 turned by 45 degrees, for
    // example, reaches 1.41 along the axis and so covers 1.3, but loses the point (0.9, 0.9),
    // because 0.9 + 0.9 is more than 1.41.
    const Probe probes[] = {
        {"a sprite's corner has its colour", px(-4.9f), py(2.9f), {1, 0, 0, 1}},
        {"a hidden sprite leaves the background", px(4), py(2), render::kBackground},
        {"an inactive object leaves the background", px(4), py(-2), render::kBackground},
        {"a rotated sprite covers its rotated corner", px(-4 + 1.3f), py(-2.5f), {0, 0, 1, 1}},
        {"and not its unrotated corner", px(-4 + 0.9f), py(-2.5f + 0.9f), render::kBackground},
        {"the nearer sprite is on top though listed first", px(0.4f), py(-2.4f), {1, 0, 1, 1}},
        {"the farther one shows around it", px(1.2f), py(-2), {1, 1, 0, 1}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.what << ": " << text(at(p.x, p.y));
}

TEST_F(Pixels, SpriteCarriesItsNameInText) {
    // "red" is a dark sprite: its name is white text inside it.
    int white = 0;
    // Rows grow downwards, so the higher world y gives the smaller row and must start the loop.
    for (int y = py(2.9f); y < py(1.1f); ++y)
        for (int x = px(-4.9f); x < px(-3.1f); ++x) white += near(at(x, y), {1, 1, 1, 1}, 0.1f);
    EXPECT_GT(white, 10);
    // A blank name: the object's. Outside the sprite there is no text.
    int stray = 0;
    for (int y = py(0.9f); y < py(0.1f); ++y)
        for (int x = px(-4.9f); x < px(-3.1f); ++x) stray += near(at(x, y), {1, 1, 1, 1}, 0.1f);
    EXPECT_EQ(stray, 0);
}

TEST_F(Pixels, CanvasImagesTextsAndButtons) {
    // The button probes sit 35 left of and 15 above the centre, clear of a label in the middle.
    // For the turned image, 65 along the axis lies beyond the 45 of the unturned corner probe.
    const Probe probes[] = {
        {"a half-filled bar is coloured on its left half", 480 - 50, 40, {0, 0.8f, 0, 1}},
        {"and not on its right half", 480 + 50, 40, render::kBackground},
        {"an interactable button has its colour", 300 - 35, 640 - 100 - 15, {1, 0, 0, 1}},
        {"a non-interactable one is greyed", 100 - 35, 640 - 100 - 15, render::greyed({1, 0, 0, 1})},
        {"a turned image covers its turned corner", 860 + 65, 640 - 300, {0.2f, 0.2f, 0.2f, 1}},
        {"and not its unturned corner", 860 + 45, 640 - 300 - 45, render::kBackground},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.what << ": " << text(at(p.x, p.y));
    // The same pixel as the greyed probe above, now with its three channels compared exactly,
    // without a tolerance.
    Color grey = at(100 - 35, 640 - 115);
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << text(grey);

    int dark = 0;
    for (int y = 640 - 120; y < 640 - 80; ++y)
        for (int x = 620; x < 780; ++x) dark += near(at(x, y), {0, 0, 0, 1}, 0.2f);
    EXPECT_GT(dark, 30) << "the text \"Hello\" is drawn";
}

TEST_F(Pixels, ChangesShowInTheNextPicture) {
    // SetUp has already drawn the sprite, the enabled button and the half bar, so each check below
    // fails if the old picture is kept.
    e.find("red")->get<engine::SpriteRenderer>()->set_enabled(false);
    e.find("on")->get<engine::Button>()->interactable = false;
    e.find("bar")->get<engine::Image>()->set_fill_amount(1);
    pic.draw(e);
    EXPECT_TRUE(near(at(px(-4.9f), py(2.9f)), render::kBackground));
    EXPECT_TRUE(near(at(300 - 35, 640 - 115), render::greyed({1, 0, 0, 1})));
    EXPECT_TRUE(near(at(480 + 95, 40), {0, 0.8f, 0, 1}));
}

TEST_F(Pixels, OverlaysAreDrawnOnTopWithTheirLabel) {
    // The box spans x 330 to 630 and, with y 600 counted from the bottom, rows 20 to 60. The probe
    // at (340, 30) is just inside its top left corner, away from the label.
    pic.draw(e, {{{480, 600}, {300, 40}, "ad", {0.1f, 0.1f, 0.1f, 1}}});
    EXPECT_TRUE(near(at(340, 30), {0.1f, 0.1f, 0.1f, 1})) << "over the loading bar";
    int light = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 440; x < 520; ++x) light += near(at(x, y), {1, 1, 1, 1}, 0.2f);
    EXPECT_GT(light, 5);
}

TEST(Picture, WiderOutputIsLetterboxed) {
    engine::Engine e(fixture_config());
    e.load_scene("pixels");
    e.step();
    // At a height of 640 the view takes 960 of the 1280 columns, which leaves 160 on each side:
    // columns 20 and 1260 both fall in the bars.
    render::Picture pic(1280, 640);
    pic.draw(e);
    EXPECT_TRUE(near(pic.pixel(20, 320), render::kBars)) << "bar at the left";
    EXPECT_TRUE(near(pic.pixel(1260, 320), render::kBars)) << "bar at the right";
    // The view is 960 wide, 160 in from the left.
    EXPECT_TRUE(near(pic.pixel(160 + px(-4.9f), py(2.9f)), {1, 0, 0, 1}));
}

TEST(Picture, MissingFontIsAClearError) {
    // The constructor itself must throw. The message has to name both the path that was tried and
    // the package that provides the font.
    try {
        render::Picture pic(960, 640, "/nonexistent/DejaVuSans.ttf");
        FAIL() << "no error";
    } catch (const render::RenderError& err) {
        EXPECT_NE(std::string(err.what()).find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << err.what();
        EXPECT_NE(std::string(err.what()).find("fonts-dejavu-core"), std::string::npos) << err.what();
    }
}

TEST(Picture, SceneWithoutCameraShowsItsCanvas) {
    engine::Engine e(fixture_config());
    e.load_scene("pixels");
    e.step();
    // Without an active camera the world sprites have no projection, while the canvas is placed by
    // screen coordinates: the red sprite must vanish and the button at (265, 525) must stay.
    e.find("Main Camera")->set_active(false);
    render::Picture pic;
    pic.draw(e);
    EXPECT_TRUE(near(pic.pixel(px(-4.9f), py(2.9f)), render::kBackground));
    EXPECT_TRUE(near(pic.pixel(265, 525), {1, 0, 0, 1}));
}

}  // namespace
