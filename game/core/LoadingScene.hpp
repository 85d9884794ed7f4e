#pragma once
// The loading scene between two scenes of the chain: fills its bar over five
// seconds, asks for an interstitial on odd transitions, then loads the scene
// that SceneNumber names.
#include <array>
#include <string>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class LoadingScene : public engine::Component {
public:
    engine::Ref<engine::Image> LoadingBar;

private:
    float LoadingTime = 0;
    bool barFilled = false;

public:
    engine::Ref<engine::Text> percentageText;

private:
    bool interstitialLoaded = false;

public:
    // Written by the scene that ends, read here; never cleared.
    static int SceneNumber;
    // Times the bar became full and a scene was asked for.
    static int loadNumber;

    // The scene chain, by scene number.
    static constexpr std::array<const char*, 8> scenes = {
        "homepage", "scene1", "Scene2", "Scene3", "damscene", "Scene7", "Scene8", "Scene9"};

    // The percentage text for a fill: fill times 100, rounded to a whole number (halves away from zero).
    static std::string percent_text(float fill);

    static void describe(engine::ScriptClass<LoadingScene>& c);
    void start() override;
    void update() override;

private:
    void goToNextScene();
};
