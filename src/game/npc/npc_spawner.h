#pragma once
// The NPC spawner: makes NPCs from a template at its own place. Each copy is created
// inactive, given its orders (spawned, route, first waypoint, walking off, no standing watch,
// hunting or following as configured), activated, and only then told to spawn, so that its
// enable-time set-up does not start a second spawn of its own.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class AI;
class WaypointGroup;

class NpcSpawner : public engine::Component {
  GAME_COMPONENT(NpcSpawner)

 public:
  static void describe(engine::TypeInfo<NpcSpawner>& t);

  engine::Ref<engine::SceneObject> npcTemplate;  // an object carrying an AI (a template or an inactive NPC)
  engine::Ref<WaypointGroup> waypointGroup;      // the route given to each copy; none: it stands watch
  int32_t firstWaypoint = 1;                     // counted from 1
  bool huntPlayer = false;
  bool followPlayer = false;
  bool spawnOnStart = true;
  int32_t spawnCount = 1;                        // copies made before the first frame [Limit: >= 0]

  // Makes one NPC; null (with an error line) when the template is missing or has no AI.
  AI* spawn_npc();
  void Spawn() { spawn_npc(); }

  int spawned_count() const { return spawned_; }

 protected:
  void on_start() override;

 private:
  int spawned_ = 0;
  bool warned_ = false;
};

}  // namespace game
