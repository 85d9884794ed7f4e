#pragma once
// What the simulated ad libraries show now, as labelled boxes to draw over the game.
#include <vector>

#include "engine/engine.hpp"
#include "render/scene_drawer.hpp"

namespace app {

std::vector<render::Overlay> ad_overlays(engine::Engine& e);

}  // namespace app
