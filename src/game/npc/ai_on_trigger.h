#pragma once
// Event lists fired when one given NPC enters or leaves a trigger volume. Only a collider on
// the NPC's own object counts (not one on a child), and every other body, the player
// included, is ignored. AIOnTrigger names the NPC by its brain, OnTriggerAIEvent by its object.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class AI;

// What both share: the event lists and the trigger hooks; they differ only in how they name
// the NPC.
class NpcTriggerEvents : public engine::Component {
 public:
  engine::EventList OnTrigger1Enter;
  engine::EventList OnTrigger2Exit;

 protected:
  // The object whose own colliders count; null when the NPC is not set or gone.
  virtual const engine::SceneObject* npc_object() const = 0;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  bool is_npc(const engine::Collider& other) const;
};

class AIOnTrigger : public NpcTriggerEvents {
  GAME_COMPONENT(AIOnTrigger)

 public:
  static void describe(engine::TypeInfo<AIOnTrigger>& t);

  engine::Ref<AI> AIComponent;

 protected:
  const engine::SceneObject* npc_object() const override;
};

class OnTriggerAIEvent : public NpcTriggerEvents {
  GAME_COMPONENT(OnTriggerAIEvent)

 public:
  static void describe(engine::TypeInfo<OnTriggerAIEvent>& t);

  engine::Ref<engine::SceneObject> NPC;

 protected:
  const engine::SceneObject* npc_object() const override { return NPC.get(); }
};

}  // namespace game
