#pragma once
// The NPC side of the kit player's use action: the use action calls this with the object it
// aims at. An enabled NPC agent of the player's side (faction 1) that is commanded by use
// (followOnUse) gets CommandNPC. Hits on a body part count for the NPC that carries it.
namespace engine {
class SceneObject;
}

namespace game {

// Returns whether an NPC was commanded.
bool command_npc_on_use(engine::SceneObject& aimed_at);

}  // namespace game
