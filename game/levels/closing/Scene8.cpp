/*
 * Runs a level by polling: moveright starts the background sliding, and update compares its
 * position with the slide's target each frame. On arrival val latches, so the closing steps run
 * once although the background stays on the target.
 */
#include "game/levels/closing/Scene8.hpp"

#include "game/ads/OrvandoAds.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/levels/closing/closing_moves.hpp"
#include "game/levels/truck/truck_helpers.hpp"

namespace {

const char* const start_particles[] = {"Particle System (4)", "Particle System (1)", "Particle System (2)",
                                       "Particle System (3)", "Particle System (6)"};

// Both the slide's target and the value update tests for. The test is exact equality after
// rounding to float, so the two must stay one constant.
constexpr double bg_end_x = -19.09;

}  // namespace

void Scene8::start() {
    OrvandoAds::instance->ShowBanner(OrvandoAds::BottomLeft);
    truck::set_main_camera_aspect(1.5f);
    // An arrival with i at 12 leaves 13, the value Scene9's arrival state holds.
    GameManager::Instance().i += 1;
    for (const char* p : start_particles) truck::play_particles(p);
}

void Scene8::moveright() {
    truck::play_particles("part_thrd");
    truck::hide("hand8");
    closing::slide_x("bg1", bg_end_x, 2);
    closing::slide_x("Panel", 564, 50);
}

void Scene8::update() {
    if (val) return;
    // The move is local, the test reads the world x: the scene keeps the two equal.
    if (find("bg1")->position().x == static_cast<float>(bg_end_x)) {
        val = true;
        log("i m in update");
        truck::show("hand8");
        truck::play_particles("Spiral_02.1.2 Fairydust");
        closing::slide_x("Panel (1)", 371, 100);
    }
}

void Scene8::nxtscen() {
    truck::play_particles("part_thrd");
    LoadingScene::SceneNumber = 7;
    engine::Engine::current().load_scene("LoadingScene");
}
