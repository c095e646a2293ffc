/*
 * Both components narrow trigger callbacks down to one chosen object. The enter and exit handlers
 * ask is_npc, and on a match invoke the component's own event list. The two classes differ only in
 * how the reference leads to that object. Nothing is remembered between callbacks, so each
 * matching callback invokes its list again.
 */
#include "game/npc/ai_on_trigger.h"

#include "engine/physics/collider.h"
#include "game/npc/ai.h"

namespace game {

void AIOnTrigger::describe(engine::TypeInfo<AIOnTrigger>& t) {
  t.field("AIComponent", &AIOnTrigger::AIComponent)
      .field("OnTrigger1Enter", &AIOnTrigger::OnTrigger1Enter)
      .field("OnTrigger2Exit", &AIOnTrigger::OnTrigger2Exit);
}

bool AIOnTrigger::is_npc(const engine::Collider& other) const {
  // Identity is by object address. A reference that is empty matches nothing, so no event fires.
  const AI* ai = AIComponent.get();
  return ai && &other.object() == &ai->object();
}

void AIOnTrigger::on_trigger_enter(engine::Collider& other) {
  if (is_npc(other)) OnTrigger1Enter.invoke();
}

void AIOnTrigger::on_trigger_exit(engine::Collider& other) {
  if (is_npc(other)) OnTrigger2Exit.invoke();
}

void OnTriggerAIEvent::describe(engine::TypeInfo<OnTriggerAIEvent>& t) {
  t.field("NPC", &OnTriggerAIEvent::NPC)
      .field("OnTrigger1Enter", &OnTriggerAIEvent::OnTrigger1Enter)
      .field("OnTrigger2Exit", &OnTriggerAIEvent::OnTrigger2Exit);
}

bool OnTriggerAIEvent::is_npc(const engine::Collider& other) const {
  const engine::SceneObject* npc = NPC.get();
  return npc && &other.object() == npc;
}

void OnTriggerAIEvent::on_trigger_enter(engine::Collider& other) {
  if (is_npc(other)) OnTrigger1Enter.invoke();
}

void OnTriggerAIEvent::on_trigger_exit(engine::Collider& other) {
  if (is_npc(other)) OnTrigger2Exit.invoke();
}

}  // namespace game
