/*
 * Adds the weapon wheel and the two weapon button types to the shared type registry.
 */
#include "game/player/register_weapon_wheel_types.h"

#include "engine/core/type_registry.h"
#include "game/player/weapon_buttons.h"
#include "game/player/weapon_wheel.h"

namespace game {

void register_weapon_wheel_types() {
  // This flag guards this function alone; register_player_types adds the same three types under
  // its own flag.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<WeaponWheel>();
  r.add<SilencerButtonInstance>();
  r.add<GrenadeButtonInstance>();
}

}  // namespace game
