#pragma once
// Event lists fired when one given NPC enters or leaves a trigger volume. Only a collider on
// the NPC's own object counts (not one on a child), and every other body, the player
// included, is ignored. AIOnTrigger names the NPC by its brain, OnTriggerAIEvent by its object.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class AI;

class AIOnTrigger : public engine::Component {
  GAME_COMPONENT(AIOnTrigger)

 public:
  static void describe(engine::TypeInfo<AIOnTrigger>& t);

  engine::Ref<AI> AIComponent;
  engine::EventList OnTrigger1Enter;
  engine::EventList OnTrigger2Exit;

 protected:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  bool is_npc(const engine::Collider& other) const;
};

class OnTriggerAIEvent : public engine::Component {
  GAME_COMPONENT(OnTriggerAIEvent)

 public:
  static void describe(engine::TypeInfo<OnTriggerAIEvent>& t);

  engine::Ref<engine::SceneObject> NPC;
  engine::EventList OnTrigger1Enter;
  engine::EventList OnTrigger2Exit;

 protected:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  bool is_npc(const engine::Collider& other) const;
};

}  // namespace game
