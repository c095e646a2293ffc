#include "game/game_setup.h"

#include "engine/runtime/engine_setup.h"
#include "game/camera/register_camera_types.h"
#include "game/kit/register_kit_types.h"
#include "game/npc/register_npc_types.h"
#include "game/quality/ram_quality_settings.h"

namespace game {

void register_game_types() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::register_engine_modules();
  register_quality_types();
  register_camera_types();
  register_kit_types();
  register_npc_types();
}

}  // namespace game
