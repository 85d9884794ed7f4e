/*
 * Draws one promoted game at random on start and keeps its index in activeNumber, so that the
 * picture shown and the link opened later belong to the same game.
 */
#include "game/menus/CrossPromotions.hpp"

#include "engine/engine.hpp"
#include "game/menus/promotion_list.hpp"

void CrossPromotions::describe(engine::ScriptClass<CrossPromotions>& c) {
    c.field("promotionObject", &CrossPromotions::promotionObject)
     .field("dialogues", &CrossPromotions::dialogues)
     .field("gameLinks", &CrossPromotions::gameLinks)
     .field("eventPrefab", &CrossPromotions::eventPrefab)
     .field("PromoCanvas", &CrossPromotions::PromoCanvas)
     .method("clickOnLink", &CrossPromotions::clickOnLink)
     .method("CloseAds", &CrossPromotions::CloseAds);
}

void CrossPromotions::start() {
    if (!engine().current_event_system()) engine().instantiate(eventPrefab);
    activeNumber = engine().random_range(0, static_cast<int>(dialogues.size()));
    // An empty list throws here, before the dialog is made visible.
    promotionObject->get<engine::Image>()->sprite = game::promotion_entry(dialogues, activeNumber, "dialogues");
    promotionObject->set_active(true);
}

void CrossPromotions::clickOnLink() {
    // If gameLinks is shorter than dialogues this can throw, and CloseAds is then not reached.
    engine().open_url(game::promotion_entry(gameLinks, activeNumber, "gameLinks"));
    CloseAds();
}

void CrossPromotions::CloseAds() {
    promotionObject->set_active(false);
    PromoCanvas->object().set_active(false);
}
