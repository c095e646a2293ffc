/*
 * Copies a template NPC at the spawner's own place and starts the spawn routine of each copy.
 * Start-up makes spawnCount copies in one go, and the Spawn operation asks for one more per call,
 * both through spawn_npc. The steps of that method must keep their order, since a copy has to hold
 * its orders before it is activated.
 */
#include "game/npc/npc_spawner.h"

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/ai.h"

namespace game {

void NpcSpawner::describe(engine::TypeInfo<NpcSpawner>& t) {
  t.field("npcTemplate", &NpcSpawner::npcTemplate)
      .field("waypointGroup", &NpcSpawner::waypointGroup)
      .field("firstWaypoint", &NpcSpawner::firstWaypoint)
      .field("huntPlayer", &NpcSpawner::huntPlayer)
      .field("followPlayer", &NpcSpawner::followPlayer)
      .field("spawnOnStart", &NpcSpawner::spawnOnStart)
      .field("spawnCount", &NpcSpawner::spawnCount)
      .min(0);
  t.op("Spawn", &NpcSpawner::Spawn);
}

void NpcSpawner::on_start() {
  if (!spawnOnStart) return;
  for (int32_t i = 0; i < spawnCount; ++i) spawn_npc();
}

AI* NpcSpawner::spawn_npc() {
  const engine::SceneObject* tmpl = npcTemplate.get();
  if (!tmpl || !tmpl->get_component<AI>()) {
    // Logged once per spawner, however often it is asked; a failed call still returns null and
    // does not count in spawned_.
    if (!warned_) {
      engine::log_errorf("NpcSpawner on '{}': npcTemplate {}; nothing is spawned", object().name(),
                         tmpl ? "carries no AI" : "is not set");
    }
    warned_ = true;
    return nullptr;
  }
  // Made inactive, so that no hook runs before the orders are in.
  engine::InstantiateOptions options;
  options.position = transform().position();
  options.rotation = transform().rotation();
  std::vector<engine::SceneObject*> created;
  engine::SceneObject& npc_object = engine::instantiate_deferred(*tmpl, options, created);
  npc_object.set_active(false);
  world().run_creation(created);

  AI* ai = npc_object.get_component<AI>();
  ai->setup.spawned = true;
  ai->patrol.waypointGroup = waypointGroup;
  ai->patrol.firstWaypoint = firstWaypoint;
  ai->patrol.walkOnPatrol = false;
  ai->orders.standWatch = false;
  // These two flags are only raised: with huntPlayer off the copy keeps what the template says,
  // while standWatch and walkOnPatrol above are cleared either way.
  if (huntPlayer) ai->orders.huntPlayer = true;
  if (followPlayer) ai->orders.followPlayer = true;

  // Its set-up on enable now leaves the spawn to us.
  npc_object.set_active(true);
  ai->start_routine(ai->SpawnNPC(), "SpawnNPC");
  ++spawned_;
  return ai;
}

}  // namespace game
