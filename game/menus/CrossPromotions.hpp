#pragma once
// A cross-promotion dialog: a picture drawn at random when the scene starts, a
// button that opens that game's link and a close button. Makes sure the scene
// has a UI event system.
#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class CrossPromotions : public engine::Component {
public:
    engine::Ref<engine::SceneObject> promotionObject;
    std::vector<std::string> dialogues;  // pictures, one per promoted game
    std::vector<std::string> gameLinks;  // same order as dialogues

private:
    int activeNumber = 0;

public:
    engine::Template eventPrefab;
    engine::Ref<engine::Canvas> PromoCanvas;

    static void describe(engine::ScriptClass<CrossPromotions>& c);
    void start() override;
    bool wants_update() const override { return false; }

    void clickOnLink();
    void CloseAds();
};
