/*
 * Climbs from the aimed-at object through its parents; the first AI met decides alone, so its
 * refusal ends the search with false.
 */
#include "game/kit/npc_use.h"

#include "engine/core/scene_object.h"
#include "game/npc/ai.h"

namespace game {

bool command_npc_on_use(engine::SceneObject& aimed_at) {
  for (engine::Transform* t = &aimed_at.transform(); t; t = t->parent()) {
    AI* ai = t->object().get_component<AI>();
    if (!ai) continue;
    if (!ai->active_and_enabled() || ai->factionNum != 1 || !ai->followOnUse) return false;
    ai->CommandNPC();
    return true;
  }
  return false;
}

}  // namespace game
