/*
 * Supplies a variant row and nothing else: handlers, drives and bucket poses come from road_stage
 * unchanged.
 */
#include "game/levels/dam_road/draghandler.hpp"

namespace {

const road_variant draghandler_variant{road_class::draghandler, OrvandoAds::BottomLeft, 1, false, false, 211};

}  // namespace

draghandler::draghandler() : road_stage(draghandler_variant) {}

void draghandler::describe(engine::ScriptClass<draghandler>& c) { describe_shared(c); }
