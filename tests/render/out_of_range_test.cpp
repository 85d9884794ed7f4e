// Numbers a scene file or the game can reach that no pixel can hold: a camera of no size, sizes and
// positions at the ends of a float, NaN. Each is drawn, what can be placed at its place, the rest left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "render_support.hpp"

using namespace rendertest;

namespace {

// Just under the largest finite float, about 3.4028e38: finite itself, but doubling it gives
// infinity.
constexpr float kMax = 3.4e38f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const engine::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};

// The accessors look their object up by name on every call instead of keeping it, because the test
// loads the scene anew for each case. They use the result unchecked, so the loaded scene must hold
// "Main Camera" and "white".
class OutOfRange : public Scene {
public:
    engine::SceneObject& cam_object() { return *e.find("Main Camera"); }
    engine::SceneObject& white() { return *e.find("white"); }
    engine::SpriteRenderer& sprite() { return *white().get<engine::SpriteRenderer>(); }
    engine::Camera& camera() { return *e.find("Main Camera")->get<engine::Camera>(); }
    // A red UI image (a button, so it carries its name) and a text under a new canvas.
    engine::SceneObject& ui(engine::Vec3 pos, engine::Vec2 size) {
        auto canvas = e.create_object("Canvas");
        e.add_component(*canvas, "Canvas");
        auto o = e.create_object("big button", canvas);
        o->set_local_position(pos);
        auto img = e.add_component(*o, "Image");
        static_cast<engine::Image&>(*img).size = size;
        static_cast<engine::Image&>(*img).color = kRed;
        e.add_component(*o, "Button");
        auto t = e.create_object("words", canvas);
        // The text gets the same position and size as the image, so one case puts its extreme
        // numbers through both kinds of drawing.
        t->set_local_position(pos);
        auto txt = e.add_component(*t, "Text");
        static_cast<engine::Text&>(*txt).text = "words";
        static_cast<engine::Text&>(*txt).size = size;
        // Only the image is handed back: a case that turns or scales the result leaves the text as
        // it was.
        return *o;
    }
};

TEST_F(OutOfRange, DrawnWhereTheyCanBeAndLeftOutWhereNot) {
    struct Case {
        const char* what;
        // Called after the scene is loaded and before it is drawn. It gets the fixture as its
        // argument, so the cases need no captures.
        std::function<void(OutOfRange&)> change;
        engine::Color inside, corner;  // inside the white sprite's own place (off its label), and a corner
    };
    const engine::Color bg = render::kBackground;
    // A world object that cannot be placed leaves the background at both probes. A UI image that
    // cannot be placed leaves the white sprite behind it in view, so those cases expect white
    // inside and background in the corner.
    const Case cases[] = {
        {"a camera of size 0", [](OutOfRange& t) { t.camera().orthographic_size = 0; }, bg, bg},
        {"a camera of size NaN", [](OutOfRange& t) { t.camera().orthographic_size = kNaN; }, bg, bg},
        {"a camera of aspect 0", [](OutOfRange& t) { t.camera().aspect = 0; }, bg, bg},
        {"a camera at the end of a float", [](OutOfRange& t) { t.cam_object().set_position({kMax, kMax, -10}); },
         bg, bg},
        {"a sprite of int size", [](OutOfRange& t) { t.sprite().size = {2147483647.0f, 2147483647.0f}; }, kWhite, kWhite},
        {"a sprite of a float's largest size", [](OutOfRange& t) { t.sprite().size = {kMax, kMax}; }, kWhite, kWhite},
        {"a sprite of the most negative size", [](OutOfRange& t) { t.sprite().size = {-kMax, -kMax}; }, kWhite, kWhite},
        {"a sprite of infinite size", [](OutOfRange& t) { t.sprite().size = {INFINITY, INFINITY}; }, bg, bg},
        {"a sprite of NaN size", [](OutOfRange& t) { t.sprite().size = {kNaN, 4}; }, bg, bg},
        {"a sprite scaled past a float", [](OutOfRange& t) { t.white().set_local_scale({kMax, kMax, 1}); }, bg, bg},
        {"a huge sprite turned", [](OutOfRange& t) {
             // At a scale of 1 the half size is 1.7e38, and at 30 degrees a corner reaches about
             // 1.366 times that, 2.3e38: the turned corners still fit in a float.
             t.sprite().size = {kMax, kMax};
             t.white().set_local_euler({0, 0, 30});
         }, kWhite, kWhite},
        {"a long thin sprite turned a little", [](OutOfRange& t) {
             // The turn lifts the far end, 500,000 units out, by about 8.7 units, but a point five
             // units from the middle by less than 0.0001. Within the view the strip therefore
             // looks level, and the corner stays background.
             t.sprite().size = {1e6f, 4};
             t.white().set_local_euler({0, 0, 0.001f});
         }, kWhite, bg},
        {"a sprite at the far right", [](OutOfRange& t) { t.white().set_position({kMax, 0, 0}); }, bg, bg},
        {"a sprite at the far left", [](OutOfRange& t) { t.white().set_position({-kMax, -kMax, 0}); }, bg, bg},
        {"a sprite at NaN", [](OutOfRange& t) { t.white().set_position({kNaN, 0, kNaN}); }, bg, bg},
        {"a huge sprite from far away", [](OutOfRange& t) {
             t.sprite().size = {kMax, kMax};
             // The centre moves by a quarter of the width and the edge is half a width away, so
             // the left edge lies near -8.5e37 and the sprite still covers the whole view.
             t.white().set_position({kMax / 4, 0, 0});
         }, kWhite, kWhite},
        {"a UI image of the largest size", [](OutOfRange& t) { t.ui({480, 320, 0}, {kMax, kMax}); }, kRed, kRed},
        {"a UI image at the far right", [](OutOfRange& t) { t.ui({kMax, 320, 0}, {100, 100}); }, kWhite, bg},
        {"a UI image at NaN", [](OutOfRange& t) { t.ui({kNaN, 320, 0}, {100, 100}); }, kWhite, bg},
        {"a UI image turned and huge", [](OutOfRange& t) { t.ui({480, 320, 0}, {kMax, kMax}).set_local_euler({0, 0, 30}); },
         kRed, kRed},
        {"a UI image scaled to infinity", [](OutOfRange& t) {
             t.ui({480, 320, 0}, {100, 100}).set_local_scale({INFINITY, INFINITY, 1});
         }, kWhite, bg},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so that a NaN or a huge size set by one does not reach the
        // next.
        load("blank");
        c.change(*this);
        pic.draw(e);
        EXPECT_TRUE(near(at(400, 250), c.inside)) << c.what << ": inside " << text(at(400, 250));
        EXPECT_TRUE(near(at(3, 3), c.corner)) << c.what << ": corner " << text(at(3, 3));
    }
}

}  // namespace
