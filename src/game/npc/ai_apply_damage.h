#pragma once
// Two level helpers around NPC hit points: AIApplyDamage damages a list of characters on
// command (from no one, so nobody turns on anybody for it), and HitPointsEvent fires an event
// list in every frame in which a character's hit points are at or below a threshold.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class DamageReceiver;

class AIApplyDamage : public engine::Component {
  GAME_COMPONENT(AIApplyDamage)

 public:
  static void describe(engine::TypeInfo<AIApplyDamage>& t);

  std::vector<engine::Ref<DamageReceiver>> CharacterDamageList;
  float HitPoints = 100;  // damage dealt to each

  void ChangeHitpoints();
};

class HitPointsEvent : public engine::Component {
  GAME_COMPONENT(HitPointsEvent)

 public:
  static void describe(engine::TypeInfo<HitPointsEvent>& t);

  engine::EventList HitPointsInvoke;
  engine::Ref<DamageReceiver> CharacterDamageComponent;
  float HitPoints = 0;

 protected:
  void on_frame() override;
};

}  // namespace game
