#pragma once
// One weapon of the kit: its number in the weapon order, whether the player owns it, its
// ammunition, and the last shot (NPCs hear unsilenced shots).
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class Weapon : public engine::Component {
  GAME_COMPONENT(Weapon)

 public:
  static void describe(engine::TypeInfo<Weapon>& t);

  int32_t weaponNumber = 0;   // index in the weapon manager's order
  bool haveWeapon = false;    // owned by the player
  int32_t ammo = 0;           // rounds in the weapon [Limit: >= 0]
  float shootStartTime = -100;  // game time of the last shot
  bool silentShots = false;   // shots are silenced (not heard by NPCs)
};

}  // namespace game
