#include "game/npc/ai_enemy_list.h"

#include "game/npc/damage_receiver.h"

namespace game {

void AiEnemyList::describe(engine::TypeInfo<AiEnemyList>& t) {
  t.field("CharacterDamageComponents", &AiEnemyList::CharacterDamageComponents)
      .field("OnDieAll", &AiEnemyList::OnDieAll)
      .field("DieInvoked", &AiEnemyList::DieInvoked);
}

void AiEnemyList::on_frame() {
  if (DieInvoked) return;
  if (CharacterDamageComponents.empty()) {
    DieInvoked = true;  // first, so an entry of the list that re-enters finds it done
    OnDieAll.invoke();
    return;
  }
  std::erase_if(CharacterDamageComponents, [](const engine::Ref<DamageReceiver>& r) { return !r; });
  // By index, re-reading the size: the entry that moves into a removed one's place is looked
  // at in the next frame.
  for (size_t i = 0; i < CharacterDamageComponents.size(); ++i) {
    const DamageReceiver* receiver = CharacterDamageComponents[i].get();
    if (receiver && receiver->hitPoints <= 0) {
      CharacterDamageComponents.erase(CharacterDamageComponents.begin() + std::ptrdiff_t(i));
    }
  }
}

}  // namespace game
