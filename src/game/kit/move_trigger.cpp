/*
 * Sends one GoToPosition order to each listed NPC when the player enters a volume or the operation
 * is called. on_trigger_enter decides whether an entry counts; OrderMove sends and records it.
 */
#include "game/kit/move_trigger.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/kit/camera_control.h"

namespace game {

void MoveTrigger::describe(engine::TypeInfo<MoveTrigger>& t) {
  t.field("npcs", &MoveTrigger::npcs)
      .field("destination", &MoveTrigger::destination)
      .field("runToPos", &MoveTrigger::runToPos)
      .field("triggerOnce", &MoveTrigger::triggerOnce)
      .field("triggered", &MoveTrigger::triggered);
  t.op("OrderMove", &MoveTrigger::OrderMove);
}

void MoveTrigger::OrderMove() {
  const engine::Transform* d = destination.get();
  // Read once per order, so the NPCs share one fixed point and a destination that moves later is
  // not followed.
  const engine::Vec3 point = d ? d->position() : transform().position();
  for (const engine::Ref<NpcOrders>& entry : npcs) {
    if (NpcOrders* npc = entry.get()) npc->GoToPosition(point, runToPos);
  }
  // Also set by a direct call, which therefore uses up a triggerOnce volume.
  triggered = true;
}

void MoveTrigger::on_trigger_enter(engine::Collider& other) {
  if (triggerOnce && triggered) return;
  // The player: its own object (tagged "Player"), or the one the main camera names.
  const CameraControl* cc = main_camera_control(world());
  const engine::SceneObject* player = cc ? cc->playerObj.get() : nullptr;
  const engine::SceneObject& body = other.object();
  if (&body == player || body.compare_tag("Player")) OrderMove();
}

}  // namespace game
