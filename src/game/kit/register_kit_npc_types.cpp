/*
 * Adds the NPC-side component types to the shared type registry. The run-once flag is a plain
 * static, so calls must not overlap on different threads.
 */
#include "game/kit/register_kit_npc_types.h"

#include "game/kit/damage_receiver.h"
#include "game/kit/move_trigger.h"
#include "game/kit/npc_attack.h"
#include "game/kit/npc_registry.h"
#include "game/kit/npc_spawner.h"
#include "game/kit/waypoint_group.h"

namespace game {

void register_kit_npc_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<WaypointGroup>();
  r.add<NpcRegistry>();
  r.add<DamageReceiver>();
  r.add<NpcAttack>();
  r.add<NpcSpawner>();
  r.add<MoveTrigger>();
}

}  // namespace game
