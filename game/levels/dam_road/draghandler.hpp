#pragma once
// The road stage's variant script: the same handlers with exact home tests, a bottom
// banner, a silent bamboo snap and a right button that round ends leave unlocked. Its
// master instance is still the `damscript` on the master holder.
#include "game/levels/dam_road/road_stage.hpp"

class draghandler : public road_stage {
public:
    draghandler();
    static void describe(engine::ScriptClass<draghandler>& c);
};
