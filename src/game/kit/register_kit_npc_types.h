#pragma once

namespace game {
// The NPC side of the shooter kit: registry, damage receiver, attack, spawner, waypoint group,
// move trigger. Runs once; later calls do nothing.
void register_kit_npc_types();
}  // namespace game
