// The pit level's hint hand on the real scenes: before every step of the dig, the hand is shown,
// on screen, over the control that step uses; at the end it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/pit/triggerscript.hpp"
#include "pit_support.hpp"

using namespace pit_test;

namespace {

struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(engine::Vec2 screen) const { return x0 >= 0 && y0 >= 0 && x1 <= screen.x && y1 <= screen.y; }
};

// One step: the control the hand must be at, what the step does with it, and the time it then takes.
struct Step {
    const char* control;
    const char* zone;  // a piece is dropped here; a button is pressed
    double seconds;
};

// The hand shows the pieces as the walkthroughs take them: right to left in "pit", left to right in "pit2".
std::vector<Step> bamboo_steps(bool right_to_left = true) {
    std::vector<const char*> order = {"bambo8", "bambo7", "bambo6", "bambo5", "bambo4", "bambo3", "bambo2", "bambo1"};
    if (!right_to_left) std::reverse(order.begin(), order.end());
    std::vector<Step> s;
    for (const char* p : order) s.push_back({p, "colliderobject", 0.2});
    s.back().seconds = 3.5;
    return s;
}

class PitHintHand : public ::testing::Test {
protected:
    void open(const char* scene) {
        menus_test::reset_statics();
        dir.real(scene);
        game = std::make_unique<Pit>(dir);
        g().load(scene);
        g().run_for(1.5);
    }
    Pit& g() { return *game; }

    // A world sprite's rectangle on screen.
    Rect sprite_rect(const std::string& name) {
        auto o = g().obj(name);
        auto cam = g().engine.find_any("Main Camera")->get<engine::Camera>();
        float px_per_unit = g().engine.screen_size().y / (2 * cam->orthographic_size);
        engine::Vec2 c = g().engine.world_to_screen(o->position());
        engine::Vec2 half{o->get<engine::SpriteRenderer>()->size.x * px_per_unit / 2,
                          o->get<engine::SpriteRenderer>()->size.y * px_per_unit / 2};
        return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
    }
    Rect control_rect(const std::string& name) {
        auto o = g().obj(name);
        if (!o->get<engine::Image>()) return sprite_rect(name);
        engine::Vec3 c = o->position();
        engine::Vec2 size = o->get<engine::Image>()->size;
        engine::Vec2 half{size.x / 2, size.y / 2};
        return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
    }

    void play(const std::vector<Step>& steps) {
        for (size_t k = 0; k < steps.size(); ++k) {
            const Step& s = steps[k];
            SCOPED_TRACE("step " + std::to_string(k) + ": " + s.control);
            ASSERT_TRUE(g().sprite_on("hand"));
            Rect hand = sprite_rect("hand"), control = control_rect(s.control);
            engine::Vec2 screen = g().engine.screen_size();
            EXPECT_TRUE(hand.inside(screen)) << hand.x0 << "," << hand.y0;
            EXPECT_TRUE(control.inside(screen)) << control.x0 << "," << control.y0;
            EXPECT_TRUE(hand.overlaps(control)) << "hand " << hand.x0 << "," << hand.y0 << " control " << control.x0
                                                << "," << control.y0;
            if (s.zone)
                g().drop(s.control, s.zone);
            else
                g().click(s.control);
            g().run_for(s.seconds);
        }
        EXPECT_FALSE(g().sprite_on("hand")) << "the hand stays at the end";
        EXPECT_EQ(g().errors(), 0u) << g().error_text();
    }

    SceneDir dir;
    std::unique_ptr<Pit> game;
    std::vector<std::string> names;  // holds the names that steps point at
};

TEST_F(PitHintHand, ShowsEveryStepOfTheFullPit) {
    open("pit");
    std::vector<Step> steps = bamboo_steps();
    const std::vector<Step> dig = {
        {"btndown", nullptr, 1.0}, {"btnleft", nullptr, 2.0}, {"btndown", nullptr, 1.6}, {"btnright", nullptr, 3.3},
        {"btndown", nullptr, 1.0}, {"btnleft", nullptr, 3.3}, {"btndown", nullptr, 1.6}, {"btnright", nullptr, 2.6},
    };
    const std::vector<Step> after_bars = {
        {"btnleft", nullptr, 2.6}, {"btnright", nullptr, 3.3}, {"btndown", nullptr, 1.0}, {"btnleft", nullptr, 3.3},
        {"btndown", nullptr, 2.0}, {"btnright", nullptr, 3.3}, {"btndown", nullptr, 1.0}, {"btnleft", nullptr, 3.3},
        {"btndown", nullptr, 2.2},
    };
    steps.insert(steps.end(), dig.begin(), dig.end());
    // Every bar in the zone's order, "iron-bar" (the one the second vehicle waits for) first.
    names.clear();
    for (std::string_view bar : triggerscript::bar_names()) names.emplace_back(bar);
    for (const std::string& bar : names) steps.push_back({bar.c_str(), "collideobject2", 0.3});
    steps.back().seconds = 2.5;
    steps.insert(steps.end(), after_bars.begin(), after_bars.end());
    play(steps);
}

TEST_F(PitHintHand, ShowsEveryStepOfTheVariant) {
    open("pit2");
    std::vector<Step> steps = bamboo_steps(false);
    for (int layer = 0; layer < 4; ++layer) {
        steps.push_back({"btndown", nullptr, 1.0});
        steps.push_back({"btnleft", nullptr, 4.5});
        if (layer == 3) break;
        steps.push_back({"btndown", nullptr, 2.0});
        steps.push_back({"btnright", nullptr, 4.5});
    }
    play(steps);
}

// A wrong press moves the hand nowhere new: after a scoop pressed too early the hand still shows
// the step that is due.
TEST_F(PitHintHand, StaysAtTheDueStepAfterAnEarlyPress) {
    open("pit");
    for (const Step& s : bamboo_steps()) {
        g().drop(s.control, s.zone);
        g().run_for(s.seconds);
    }
    g().click("btnleft");  // the bucket is not down yet
    g().run_for(0.5);
    Rect hand = sprite_rect("hand");
    EXPECT_TRUE(hand.overlaps(control_rect("btndown")));
    EXPECT_FALSE(hand.overlaps(control_rect("btnleft")));
}

// A bar let go while the level scrolled goes back where its drag began in the world: under a placed
// bar (whose collider takes the press) or off screen. The hand passes over it to a bar a finger can take.
TEST_F(PitHintHand, PassesOverABarUnderAPlacedBarOrOffScreen) {
    open("pit");
    for (const Step& s : bamboo_steps()) {
        g().drop(s.control, s.zone);
        g().run_for(s.seconds);
    }
    for (const char* b : {"btndown", "btnleft", "btndown", "btnright", "btndown", "btnleft", "btndown", "btnright"}) {
        g().click(b);
        g().run_for(3.3);
    }
    g().drop("iron-bar", "collideobject2");
    g().run_for(2.5);
    ASSERT_TRUE(g().under("iron-bar", "collideobject2"));
    ASSERT_TRUE(sprite_rect("hand").overlaps(sprite_rect("iron-bar (13)")));

    g().obj("iron-bar (13)")->set_position(g().obj("iron-bar")->position());
    g().obj("iron-bar (1)")->set_position({0, -20, 0});
    g().steps(1);
    EXPECT_TRUE(sprite_rect("hand").overlaps(sprite_rect("iron-bar (7)")));
    EXPECT_FALSE(sprite_rect("hand").overlaps(sprite_rect("iron-bar (13)")));
    EXPECT_EQ(g().errors(), 0u) << g().error_text();
}

TEST_F(PitHintHand, AMissingPieceHidesTheHandWithOneError) {
    open("pit");
    g().obj("bambo8")->set_name("bamboo eight");
    g().run_for(1.0);
    EXPECT_FALSE(g().sprite_on("hand"));
    EXPECT_EQ(g().errors(), 1u) << g().error_text();
    EXPECT_NE(g().error_text().find("hint hand"), std::string::npos) << g().error_text();
}

}  // namespace
