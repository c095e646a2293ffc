/*
 * Adds the ten component types of the levels folder to the shared type registry; the static flag
 * makes later calls return at once, so no type is added twice.
 */
#include "game/levels/register_levels_types.h"

#include "engine/core/type_registry.h"
#include "game/levels/level_menu.h"
#include "game/levels/scene_buttons.h"
#include "game/levels/scene_portal.h"

namespace game {

void register_levels_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<ScenePortalMoveToNextLevel>();
  r.add<OnLoadScenePortal>();
  r.add<LevelSelection>();
  r.add<LevelsText>();
  r.add<ClickScene>();
  r.add<ClickSceneAD>();
  r.add<LoadSceneWithTime>();
  r.add<ButtonQuit>();
  r.add<RateGame>();
  r.add<MoreGames>();
}

}  // namespace game
