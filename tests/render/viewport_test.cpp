// Window pixels to engine screen pixels through the letterbox, as the mouse needs them.
#include <gtest/gtest.h>

#include "render/viewport.hpp"

// Feeds window points to the letterbox mapping and compares the screen points that come out, with
// y turned to count upwards from the bottom.
TEST(Viewport, WindowPixelsMapToScreenPixelsBottomLeft) {
    struct Case {
        const char* what;
        int w, h;
        engine::Vec2 window, screen;
    };
    // In 1280 x 640 the picture keeps scale 1 and leaves (1280 - 960) / 2 = 160 pixels each side,
    // so {160, 640} is {0, 0}.
    const Case cases[] = {
        {"same size: y flips", 960, 640, {0, 0}, {0, 640}},
        {"same size: bottom right", 960, 640, {960, 640}, {960, 0}},
        {"twice the size", 1920, 1280, {960, 640}, {480, 320}},
        {"wider window: bars left and right", 1280, 640, {160, 640}, {0, 0}},
        {"taller window: bars above and below", 960, 1040, {480, 200}, {480, 640}},
    };
    for (const Case& c : cases) {
        engine::Vec2 s = render::output_to_screen(c.window, c.w, c.h, {960, 640});
        EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.what;
    }
}
