/*
 * Each trigger hook asks the subclass for its NPC's object anew, compares it with the object of
 * the collider passed in, and invokes the enter or exit list on a match.
 */
#include "game/npc/ai_on_trigger.h"

#include "engine/physics/collider.h"
#include "game/npc/ai.h"

namespace game {

namespace {

// Registers the inherited lists under the concrete type T, so both components expose them by the
// same field names.
template <typename T>
void describe_events(engine::TypeInfo<T>& t) {
  t.field("OnTrigger1Enter", &T::OnTrigger1Enter).field("OnTrigger2Exit", &T::OnTrigger2Exit);
}

}  // namespace

bool NpcTriggerEvents::is_npc(const engine::Collider& other) const {
  const engine::SceneObject* npc = npc_object();
  // Compares addresses, so another instance of the same NPC does not match; with no NPC nothing
  // does.
  return npc && &other.object() == npc;
}

void NpcTriggerEvents::on_trigger_enter(engine::Collider& other) {
  if (is_npc(other)) OnTrigger1Enter.invoke();
}

void NpcTriggerEvents::on_trigger_exit(engine::Collider& other) {
  if (is_npc(other)) OnTrigger2Exit.invoke();
}

void AIOnTrigger::describe(engine::TypeInfo<AIOnTrigger>& t) {
  t.field("AIComponent", &AIOnTrigger::AIComponent);
  describe_events(t);
}

const engine::SceneObject* AIOnTrigger::npc_object() const {
  const AI* ai = AIComponent.get();
  // The reference may be empty, so it is tested before object() is called on it.
  return ai ? &ai->object() : nullptr;
}

void OnTriggerAIEvent::describe(engine::TypeInfo<OnTriggerAIEvent>& t) {
  t.field("NPC", &OnTriggerAIEvent::NPC);
  describe_events(t);
}

}  // namespace game
