/*
 * Hands the component types of the player rig and the touch screen to the engine's type registry,
 * once per process however often it is called.
 */
#include "game/player/register_player_types.h"

#include "engine/core/type_registry.h"
#include "game/player/edge_climb_trigger_activate.h"
#include "game/player/hud_readout.h"
#include "game/player/ladder_zone.h"
#include "game/player/platform_attach.h"
#include "game/player/player_footsteps.h"
#include "game/player/player_rig_parts.h"
#include "game/player/playercontroller.h"
#include "game/player/touch_use_button.h"
#include "game/player/weapon_buttons.h"
#include "game/player/weapon_wheel.h"

namespace game {

void register_player_types() {
  static bool done = false;
  if (done) return;
  // Set before the adds, so a later call, even one made while the list is still being added,
  // returns at once and no type is added twice from here.
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<playercontroller>();
  r.add<playerrotate>();
  r.add<weaponselector>();
  r.add<camerarotate>();
  r.add<LadderZone>();
  r.add<PlatformAttach>();
  r.add<EdgeClimbTriggerActivate>();
  r.add<WeaponWheel>();
  r.add<SilencerButtonInstance>();
  r.add<GrenadeButtonInstance>();
  r.add<TouchUseButton>();
  r.add<HudReadout>();
  r.add<PlayerFootsteps>();
}

}  // namespace game
