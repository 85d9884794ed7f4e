/*
 * Makes the three ad components known to the engine's registry, each under its own class name.
 */
#include "game/ads/AdsManager.hpp"
#include "game/ads/OrvandoAds.hpp"
#include "game/ads/Orvando_Rewarded_Canvas.hpp"
#include "game/game.hpp"

namespace game {

void register_ads(engine::Registry& r) {
    r.add<OrvandoAds>("OrvandoAds");
    r.add<AdsManager>("AdsManager");
    r.add<Orvando_Rewarded_Canvas>("Orvando_Rewarded_Canvas");
}

}  // namespace game
