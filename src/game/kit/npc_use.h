#pragma once
// The kit player's use action on NPCs: the use action calls this with the object it aims at.
// Hits on a body part count for the NPC that carries it; the first brain found up the chain
// decides (a friendly NPC commanded by use answers by following or staying).
namespace engine {
class SceneObject;
}

namespace game {

// Returns whether an NPC was commanded.
bool command_npc_on_use(engine::SceneObject& aimed_at);
// Whether the use action on `aimed_at` would command an NPC.
bool npc_answers_use(const engine::SceneObject& aimed_at);

}  // namespace game
