#pragma once
// The viewer inspector's NPC panel: the selected NPC's state, faction, target, route and
// perception ranges, with the ranges, its target and its waypoint drawn in the world.
#include "engine/core/world.h"

namespace game {

void install_npc_inspector(engine::World& world);

}  // namespace game
