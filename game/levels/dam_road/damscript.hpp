#pragma once
// Level script of the road stage of "damscene". The instance on the master holder is
// the master whose buttons the other instances show; the instances on the bucket
// "front" and on "collider1" hear the slab and bamboo contacts.
#include "game/levels/dam_road/road_stage.hpp"

class damscript : public road_stage {
public:
    damscript();
    static void describe(engine::ScriptClass<damscript>& c);

    // Delayed call 1.5 s after the end of rounds 1 to 3: unlocks the right button.
    void wait_btn();

private:
    bool value3 = false;  // no code reads it; the constructor sets it
};
