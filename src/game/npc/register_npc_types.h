#pragma once

namespace game {
// The NPC agent and its companions, with the kit's NPC side they work with. Runs once; later
// calls do nothing.
void register_npc_types();
}  // namespace game
