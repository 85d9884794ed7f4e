// The press gate: a press reaches the game only where a finger can make it, on the screen and with
// nothing over the whole screen.
#include "engine/engine.hpp"

namespace engine {

// NaN fails every comparison and so lies off the screen.
bool Engine::on_screen(Vec2 px) const { return px.x >= 0 && px.x <= screen_.x && px.y >= 0 && px.y <= screen_.y; }

std::string Engine::screen_cover() const {
    for (const Service* s : service_order_)
        if (std::string cover = s->screen_cover(); !cover.empty()) return cover;
    return {};
}

}  // namespace engine
