/*
 * Adds the death-and-revive component types to the shared type registry; a flag kept inside the
 * function turns repeated calls into no-ops.
 */
#include "game/player/register_revive_types.h"

#include "engine/core/type_registry.h"
#include "game/player/game_over_ui.h"
#include "game/player/player_revive.h"

namespace game {

void register_revive_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  r.add<PlayerRevive>();
  r.add<BlockReviveOnTrigger>();
  r.add<GameOverUI>();
}

}  // namespace game
