/*
 * Adds the NPC components and their event types to the engine's shared type registry, with a
 * process-wide flag so that a repeated call adds nothing twice.
 */
#include "game/npc/register_npc_types.h"

#include "game/npc/ai.h"
#include "game/npc/ai_apply_damage.h"
#include "game/npc/ai_calls_change.h"
#include "game/npc/ai_enemy_list.h"
#include "game/npc/ai_link_ladder.h"
#include "game/npc/ai_on_trigger.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/enemy_controller.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/npc/npc_spawner.h"

namespace game {

void register_npc_types() {
  static bool done = false;
  if (done) return;
  // Set before the first add, so that even a call made during the adds would return at once.
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<NpcRegistry>();
  r.add<DamageReceiver>();
  r.add<NpcAttack>();
  r.add<NpcSpawner>();
  r.add<AI>();
  r.add<AiEnemyList>();
  r.add<AIApplyDamage>();
  r.add<HitPointsEvent>();
  r.add<AILinkLadder>();
  r.add<AICallsChange>();
  r.add<AIOnTrigger>();
  r.add<OnTriggerAIEvent>();
  r.add<EnemyController>();
}

}  // namespace game
