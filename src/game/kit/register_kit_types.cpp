/*
 * Adds the shooter kit's player, weapon, pickup, volume and effect components to the engine's
 * shared type registry, once per run of the program.
 */
#include "game/kit/register_kit_types.h"

#include "engine/core/type_registry.h"
#include "game/kit/camera_control.h"
#include "game/kit/fleeting_effect.h"
#include "game/kit/grenade.h"
#include "game/kit/kit_player.h"
#include "game/kit/kit_volumes.h"
#include "game/kit/level_load_fade.h"
#include "game/kit/mouse_look.h"
#include "game/kit/move_trigger.h"
#include "game/kit/pickups.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/kit/weapon_manager.h"

namespace game {

void register_kit_types() {
  static bool done = false;
  if (done) return;
  // Set before the first add, so a call made while the types are still being added returns at once
  // instead of adding them twice.
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<CameraControl>();
  r.add<PlayerWalker>();
  r.add<Weapon>();
  r.add<WeaponManager>();
  r.add<KitPlayer>();
  r.add<MouseLook>();
  r.add<LevelLoadFade>();
  r.add<Grenade>();
  r.add<HealthPickup>();
  r.add<WeaponPickup>();
  r.add<LadderVolume>();
  r.add<EdgeClimbVolume>();
  r.add<WaypointGroup>();
  r.add<MoveTrigger>();
  r.add<FleetingEffect>();
  r.add<ViewShake>();
}

}  // namespace game
