#pragma once
// The kit's pick-ups. Each answers the pick-up message ("PickUpItem", sent by the use action
// or a touch point, with the user's object) and then removes itself by deactivating its
// object. A health pick-up is left where it is while the user's hit points are full.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class KitPlayer;

class HealthPickup : public engine::Component {
  GAME_COMPONENT(HealthPickup)

 public:
  static void describe(engine::TypeInfo<HealthPickup>& t);

  float healAmount = 25.0f;       // hit points [Limit: >= 0]
  bool fromFoodOrDrink = false;   // eaten or drunk rather than a medical kit

  void PickUpItem(engine::Ref<engine::SceneObject> user);
};

// A weapon (with rounds), or rounds alone for a weapon of the kit's weapon order.
class WeaponPickup : public engine::Component {
  GAME_COMPONENT(WeaponPickup)

 public:
  static void describe(engine::TypeInfo<WeaponPickup>& t);

  int32_t weaponNumber = 1;  // in the weapon manager's order
  int32_t ammo = 10;         // rounds given, into the weapon's reserve [Limit: >= 0]
  bool ammoOnly = false;     // rounds only; the weapon stays as owned or not as it was

  void PickUpItem(engine::Ref<engine::SceneObject> user);
};

// The kit player of a pick-up's user: on the user's object or above it; without a user, the
// player the main camera's camera control names.
KitPlayer* kit_player_of(engine::World& world, engine::SceneObject* user);

}  // namespace game
