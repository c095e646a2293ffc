/*
 * Walks up from an aimed-at object to the first NPC brain, then either commands it or asks whether
 * it would answer. Both walks stop at the same brain, so the preview matches the command's target.
 * The default answer is read by field name through the type registry, because the interface does
 * not declare those settings.
 */
#include "game/kit/npc_use.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/kit/npc_orders.h"

namespace game {

namespace {
// The result points at `into`, which must outlive it.
const engine::FieldValue* read(const engine::Component& c, std::string_view field, engine::FieldValue& into) {
  const engine::TypeInfoBase* info = engine::TypeRegistry::instance().of(c);
  const engine::FieldInfo* f = info ? info->find_field(field) : nullptr;
  if (!f) return nullptr;
  into = f->get(c);
  return &into;
}
}  // namespace

bool NpcOrders::answers_use() const {
  if (!active_and_enabled()) return false;
  engine::FieldValue faction, follows;
  const engine::FieldValue* f = read(*this, "factionNum", faction);
  const engine::FieldValue* u = read(*this, "followOnUse", follows);
  const int64_t* side = f ? f->as<int64_t>() : nullptr;
  const bool* on_use = u ? u->as<bool>() : nullptr;
  return side && *side == 1 && on_use && *on_use;
}

bool npc_answers_use(const engine::SceneObject& aimed_at) {
  for (const engine::Transform* t = &aimed_at.transform(); t; t = t->parent()) {
    // The nearest brain's answer is final; a refusal does not pass the question further up.
    if (const NpcOrders* npc = t->object().get_component<NpcOrders>()) return npc->answers_use();
  }
  return false;
}

bool command_npc_on_use(engine::SceneObject& aimed_at) {
  for (engine::Transform* t = &aimed_at.transform(); t; t = t->parent()) {
    if (NpcOrders* npc = t->object().get_component<NpcOrders>()) return npc->answer_use();
  }
  return false;
}

}  // namespace game
