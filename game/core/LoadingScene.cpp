/*
 * Advances the bar by elapsed time and triggers two steps, the interstitial and the scene load,
 * each held to one run by a flag that start clears. SceneNumber decides both whether an ad is
 * asked for and which scene follows, so it must be set before this scene runs.
 */
#include "game/core/LoadingScene.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "game/ads/OrvandoAds.hpp"

int LoadingScene::SceneNumber = 0;
int LoadingScene::loadNumber = 0;

void LoadingScene::describe(engine::ScriptClass<LoadingScene>& c) {
    c.field("LoadingBar", &LoadingScene::LoadingBar)
     .field("percentageText", &LoadingScene::percentageText);
}

// A fill of 0.456 gives 45.6 and so the text "46", without a percent sign.
std::string LoadingScene::percent_text(float fill) {
    // lround rounds halves away from zero
    return std::to_string(std::lround(fill * 100.0f));
}

void LoadingScene::start() {
    engine().main_camera()->aspect = 1.5f;
    LoadingBar->set_fill_amount(0);
    barFilled = false;
    // Fill per second: 1 / 0.2 gives five seconds.
    LoadingTime = 0.2f;
    interstitialLoaded = false;
}

void LoadingScene::update() {
    float fill = LoadingBar->fill_amount();
    if (fill < 1) {
        LoadingBar->set_fill_amount(fill + LoadingTime * delta_time());
        bool odd_transition = SceneNumber == 1 || SceneNumber == 3 || SceneNumber == 5 || SceneNumber == 7;
        if (LoadingBar->fill_amount() * 100 >= 80 && !interstitialLoaded && odd_transition) {
            log(".....................Google Interstitial Showed.....................");
            interstitialLoaded = true;
            OrvandoAds::instance->Show_Interstatial();
        }
    } else if (!barFilled) {
        barFilled = true;
        goToNextScene();
    }
    percentageText->text = percent_text(LoadingBar->fill_amount());
}

void LoadingScene::goToNextScene() {
    log(".....................Loading The Desired Scene.....................");
    ++loadNumber;
    // Negative numbers wrap to large unsigned ones and load nothing, like 8 and up.
    auto number = static_cast<unsigned>(SceneNumber);
    if (number <= 7) engine().load_scene(scenes[number]);
}
