#pragma once
// Fires an event list once every enemy of a list is dead: each frame it drops the entries
// whose damage receiver is gone, then walks the list and drops the dead, so the frame after
// the last one went the list is empty and fires, once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class DamageReceiver;

class AiEnemyList : public engine::Component {
  GAME_COMPONENT(AiEnemyList)

 public:
  static void describe(engine::TypeInfo<AiEnemyList>& t);

  std::vector<engine::Ref<DamageReceiver>> CharacterDamageComponents;
  engine::EventList OnDieAll;
  bool DieInvoked = false;

 protected:
  void on_frame() override;
};

}  // namespace game
