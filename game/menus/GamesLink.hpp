#pragma once
// A cross-promotion dialog without a close button: a picture drawn at random
// whenever the dialog opens, and a button that opens that game's link.
#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class GamesLink : public engine::Component {
public:
    engine::Ref<engine::SceneObject> promotionObject;
    engine::Ref<engine::SceneObject> dialogueToOpenafterLickClick;  // unused
    std::vector<std::string> dialogues;
    std::vector<std::string> gameLinks;

private:
    int activeNumber = 0;

public:
    engine::Ref<engine::Canvas> PromoCanvas;

    static void describe(engine::ScriptClass<GamesLink>& c);
    void start() override;
    bool wants_update() const override { return false; }

    void openDialogue();
    void clickOnLink();
};
