#pragma once

namespace game {
// The NPC brain and what is an NPC's own beside it (registry, spawner, attack, damage
// receiver, link and trigger helpers). Runs once; later calls do nothing.
void register_npc_types();
}  // namespace game
