#include "game/npc/enemy_controller.h"

#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"

namespace game {

void EnemyController::describe(engine::TypeInfo<EnemyController>& t) {
  t.field("nmAgent", &EnemyController::nmAgent).field("player", &EnemyController::player);
}

void EnemyController::on_start() { nmAgent = get_component<engine::NavAgent>(); }

void EnemyController::on_frame() {
  engine::NavAgent* a = nmAgent.get();
  const engine::SceneObject* p = player.get();
  // An agent off the mesh ignores the destination (and says so once).
  if (a && p) a->set_destination(p->transform().position());
}

}  // namespace game
