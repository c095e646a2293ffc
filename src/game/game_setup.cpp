#include "game/game_setup.h"

#include "engine/runtime/engine_setup.h"
#include "game/camera/register_camera_types.h"
#include "game/kit/register_kit_types.h"
#include "game/player/register_weapon_wheel_types.h"
#include "game/quality/ram_quality_settings.h"
#include "platform/lipsync/register_lipsync_types.h"

namespace game {

void register_game_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::register_engine_modules();
  register_quality_types();
  register_camera_types();
  register_kit_types();
  register_weapon_wheel_types();
  platform::register_lipsync_types();
}

}  // namespace game
