#pragma once
// The kit's player: hit points, healing, restarting the level, the death routine and the use
// action. It takes damage as a Damageable.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "game/kit/damage.h"

namespace game {

class KitPlayer : public engine::Component, public Damageable {
  GAME_COMPONENT(KitPlayer)

 public:
  static void describe(engine::TypeInfo<KitPlayer>& t);

  float hitPoints = 100;       // the player dies when they fall below 1
  float maximumHitPoints = 100;
  bool BlockReviveReward = false;
  engine::EventList OnDie;
  bool dead = false;           // the death routine has run

  void apply_damage(const DamageInfo& info) override;
};

}  // namespace game
