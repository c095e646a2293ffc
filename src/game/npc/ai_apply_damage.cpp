/*
 * Hands a fresh damage record to each live receiver in a list when the operation is called, while
 * a second component polls one receiver's hit points and invokes its event list.
 */
#include "game/npc/ai_apply_damage.h"

#include "engine/core/transform.h"
#include "game/npc/damage_receiver.h"

namespace game {

void AIApplyDamage::describe(engine::TypeInfo<AIApplyDamage>& t) {
  t.field("CharacterDamageList", &AIApplyDamage::CharacterDamageList).field("HitPoints", &AIApplyDamage::HitPoints);
  t.op("ChangeHitpoints", &AIApplyDamage::ChangeHitpoints);
}

void AIApplyDamage::ChangeHitpoints() {
  // A snapshot: a death may change what the list's receivers point at.
  const std::vector<engine::Ref<DamageReceiver>> list = CharacterDamageList;
  for (const engine::Ref<DamageReceiver>& entry : list) {
    DamageReceiver* receiver = entry.get();
    if (!receiver) continue;
    // No attacker is filled in and the direction is zero; only the position points back to this
    // object.
    DamageInfo info;
    info.damage = HitPoints;
    info.attack_direction = engine::Vec3(0, 0, 0);
    info.attacker_position = transform().position();
    receiver->apply_damage(info);
  }
}

void HitPointsEvent::describe(engine::TypeInfo<HitPointsEvent>& t) {
  t.field("HitPointsInvoke", &HitPointsEvent::HitPointsInvoke)
      .field("CharacterDamageComponent", &HitPointsEvent::CharacterDamageComponent)
      .field("HitPoints", &HitPointsEvent::HitPoints);
}

void HitPointsEvent::on_frame() {
  const DamageReceiver* receiver = CharacterDamageComponent.get();
  // Equality counts: with a threshold of 25, a receiver at 25 fires. Nothing records the firing,
  // so listeners must bear repeated calls.
  if (receiver && receiver->hitPoints <= HitPoints) HitPointsInvoke.invoke();
}

}  // namespace game
