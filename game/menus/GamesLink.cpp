/*
 * Shows a random promotion on start and on each openDialogue call; activeNumber carries the draw
 * over to clickOnLink, which opens the matching link and hides the dialog.
 */
#include "game/menus/GamesLink.hpp"

#include "engine/engine.hpp"
#include "game/menus/promotion_list.hpp"

void GamesLink::describe(engine::ScriptClass<GamesLink>& c) {
    c.field("promotionObject", &GamesLink::promotionObject)
     .field("dialogueToOpenafterLickClick", &GamesLink::dialogueToOpenafterLickClick)
     .field("dialogues", &GamesLink::dialogues)
     .field("gameLinks", &GamesLink::gameLinks)
     .field("PromoCanvas", &GamesLink::PromoCanvas)
     .method("openDialogue", &GamesLink::openDialogue)
     .method("clickOnLink", &GamesLink::clickOnLink);
}

void GamesLink::start() {
    openDialogue();
}

void GamesLink::openDialogue() {
    // A new draw replaces the old index, so a later click follows the picture shown last.
    activeNumber = engine().random_range(0, static_cast<int>(dialogues.size()));
    promotionObject->get<engine::Image>()->sprite = game::promotion_entry(dialogues, activeNumber, "dialogues");
    promotionObject->set_active(true);
}

void GamesLink::clickOnLink() {
    // A missing link throws before anything is hidden.
    engine().open_url(game::promotion_entry(gameLinks, activeNumber, "gameLinks"));
    promotionObject->set_active(false);
    PromoCanvas->object().set_active(false);
}
