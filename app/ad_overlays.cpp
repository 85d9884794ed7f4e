/*
 * Turns the simulated ads that are on screen into labelled boxes for the picture drawer. A single
 * pass over the simulation's objects skips hidden ads and sorts the others into two lists, and the
 * full-screen list is appended last, so the draw order does not depend on the order in which the
 * simulation holds its ads.
 */
#include "app/ad_overlays.hpp"

#include "adlib/ad_object.hpp"
#include "adlib/simulation.hpp"

namespace app {

std::vector<render::Overlay> ad_overlays(engine::Engine& e) {
    using Place = adlib::OnScreen::Place;
    std::vector<render::Overlay> out, full;  // full-screen ads cover the banners: drawn after them
    engine::Vec2 s = e.screen_size();
    for (auto& ad : adlib::simulation(e).objects()) {
        auto on = ad->on_screen();
        if (!on) continue;
        if (on->place == Place::Full) {
            full.push_back({{s.x / 2, s.y / 2}, s, "ad: " + ad->kind(), {0.08f, 0.08f, 0.1f, 0.92f}});
            continue;
        }
        float w = static_cast<float>(on->width), h = static_cast<float>(on->height);
        bool top = on->place == Place::Top || on->place == Place::TopLeft || on->place == Place::TopRight;
        // Boxes are given by their centre, with y counted from the bottom: on an 800 pixel wide
        // screen a 320 wide TopRight banner gets x = 800 - 160 = 640.
        float x = on->place == Place::TopLeft || on->place == Place::BottomLeft     ? w / 2
                  : on->place == Place::TopRight || on->place == Place::BottomRight ? s.x - w / 2
                                                                                    : s.x / 2;
        out.push_back({{x, top ? s.y - h / 2 : h / 2},
                       {w, h},
                       "ad: " + ad->kind() + " " + std::to_string(on->width) + "x" + std::to_string(on->height)});
    }
    out.insert(out.end(), full.begin(), full.end());
    return out;
}

}  // namespace app
