#include "game/kit/npc_use.h"

#include "engine/core/scene_object.h"
#include "game/kit/npc_orders.h"

namespace game {

bool command_npc_on_use(engine::SceneObject& aimed_at) {
  for (engine::Transform* t = &aimed_at.transform(); t; t = t->parent()) {
    if (NpcOrders* npc = t->object().get_component<NpcOrders>()) return npc->answer_use();
  }
  return false;
}

}  // namespace game
