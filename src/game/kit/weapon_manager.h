#pragma once
// The kit's weapon manager: the weapon order, the weapon in hand, and a timed selection.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/kit/weapon.h"

namespace game {

class WeaponManager : public engine::Component {
  GAME_COMPONENT(WeaponManager)

 public:
  static void describe(engine::TypeInfo<WeaponManager>& t);

  int32_t currentWeapon = 0;                             // number of the weapon in hand
  std::vector<engine::Ref<engine::SceneObject>> weaponOrder;  // each carries a Weapon

  // The weapon component of the weapon in hand, or null.
  Weapon* current_weapon() const;
};

}  // namespace game
