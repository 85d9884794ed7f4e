// The play window's mouse as the engine's finger: a click in a letterbox bar lies off the screen and reaches
// nothing, a click on the picture's outermost pixels reaches what hangs over the edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window.hpp"
#include "engine/engine.hpp"

namespace {

// Presses real colliders through the window mapping and records which objects heard it. Each Touch
// appends its object's name to a list shared with the test, which sets the pointer before the
// first frame. The test then sends a click's pixel through window_to_screen, presses there, steps
// the engine and compares the list with the piece expected.
class Touch : public engine::Component {
public:
    std::vector<std::string>* pressed = nullptr;
    void on_pointer_down() override { pressed->push_back(object().name()); }
};

TEST(WindowMapping, ClicksInTheBarsReachNothingAndOnThePictureEdgeReachThePiecesThere) {
    engine::Engine e;
    e.registry().add<Touch>("Touch");
    auto cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 0, -10});
    auto& camera = cam->add<engine::Camera>();
    camera.orthographic_size = 5;
    // The aspect matches the 960 x 640 screen: half the height is 5 units, so half the width is 5
    // * 1.5 = 7.5.
    camera.aspect = 1.5f;
    // Pieces a unit wide whose centres lie on the edges of the camera's view (x +-7.5, y +-5).
    std::vector<std::string> pressed;
    struct Piece {
        const char* name;
        engine::Vec3 at;
    };
    // Half of each piece lies inside the view, 0.5 units or 32 screen pixels, and half beyond it.
    // A press wrongly let through just outside the edge would therefore hit a piece and show up.
    for (Piece p : {Piece{"left", {-7.5f, 0, 0}}, Piece{"right", {7.5f, 0, 0}}, Piece{"bottom", {0, -5, 0}},
                    Piece{"top", {0, 5, 0}}}) {
        auto o = e.create_object(p.name);
        o->set_position(p.at);
        o->add<engine::BoxCollider>().size = {1, 1, 1};
        o->add<Touch>().pressed = &pressed;
    }
    e.step();

    struct Case {
        const char* what;
        int window_w, window_h, out_w, out_h, x, y;
        const char* reaches;  // "" for nothing
    };
    // The high-DPI rows have two output pixels to a window pixel. Column 160 becomes 320, and the
    // picture at scale 2 is 1920 wide in 2560, leaving bars of 320, so the click lands on its
    // first column.
    const Case cases[] = {
        {"same size, first column", 960, 640, 960, 640, 0, 320, "left"},
        {"same size, last column", 960, 640, 960, 640, 959, 320, "right"},
        {"same size, top row", 960, 640, 960, 640, 480, 0, "top"},
        {"same size, bottom row", 960, 640, 960, 640, 480, 639, "bottom"},
        {"wide: left bar", 1280, 640, 1280, 640, 159, 320, ""},
        {"wide: far in the left bar", 1280, 640, 1280, 640, 0, 320, ""},
        {"wide: picture's first column", 1280, 640, 1280, 640, 160, 320, "left"},
        {"wide: picture's last column", 1280, 640, 1280, 640, 1119, 320, "right"},
        {"wide: right bar", 1280, 640, 1280, 640, 1120, 320, ""},
        {"tall: top bar", 960, 1040, 960, 1040, 480, 199, ""},
        {"tall: picture's top row", 960, 1040, 960, 1040, 480, 200, "top"},
        {"tall: picture's bottom row", 960, 1040, 960, 1040, 480, 839, "bottom"},
        {"tall: bottom bar", 960, 1040, 960, 1040, 480, 840, ""},
        {"high-DPI wide: left bar", 1280, 640, 2560, 1280, 159, 320, ""},
        {"high-DPI wide: picture's first column", 1280, 640, 2560, 1280, 160, 320, "left"},
        {"high-DPI wide: right bar", 1280, 640, 2560, 1280, 1120, 320, ""},
    };
    for (const Case& c : cases) {
        // The cases share one engine and one list, so names from the case before must go.
        pressed.clear();
        engine::Vec2 at = app::window_to_screen(c.x, c.y, c.window_w, c.window_h, c.out_w, c.out_h, e.screen_size());
        e.pointer_press(at);
        e.step();
        // Released and stepped again so that the next case starts with no finger down.
        e.pointer_release();
        e.step();
        std::vector<std::string> want;
        if (*c.reaches) want.push_back(c.reaches);
        // Comparing the whole list also catches a second piece pressed or the same one pressed
        // twice.
        EXPECT_EQ(pressed, want) << c.what << " (screen " << at.x << "," << at.y << ")";
    }
}

}  // namespace
