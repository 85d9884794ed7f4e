#include "game/game.hpp"
#include "game/levels/dam_site/triggerfun.hpp"

void triggerfun::describe(engine::ScriptClass<triggerfun>&) {}

namespace game {

void register_dam_site(engine::Registry& r) { r.add<triggerfun>("triggerfun"); }

}  // namespace game
