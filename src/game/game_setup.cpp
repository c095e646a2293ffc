/*
 * Puts the game on top of an engine world in two stages: component types are registered once per
 * process, then each world gets its tag check, its platform services and the game's own hooks.
 * install_game runs the registration itself, so a caller need not do it first. A failed tag check
 * or platform install returns early, before the game's hooks are in place.
 */
#include "game/game_setup.h"

#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/runtime/engine_setup.h"
#include "game/ads/register_ads_types.h"
#include "game/audio/register_audio_types.h"
#include "game/camera/register_camera_types.h"
#include "game/common/project_tags.h"
#include "game/kit/kit_save.h"
#include "game/kit/register_kit_types.h"
#include "game/levels/register_levels_types.h"
#include "game/menu/game_settings.h"
#include "game/menu/register_menu_types.h"
#include "game/npc/npc_inspector.h"
#include "game/npc/npc_trace.h"
#include "game/npc/register_npc_types.h"
#include "game/player/register_player_types.h"
#include "game/player/register_revive_types.h"
#include "game/presentation/layer_colors.h"
#include "game/presentation/pain_vignette.h"
#include "game/presentation/register_presentation_types.h"
#include "game/quality/ram_quality_settings.h"
#include "game/world/register_world_types.h"

namespace game {

void register_game_types() {
  static bool done = false;
  // The flag goes up before the first registration, so a second world in the same process, or a
  // nested call, adds no type twice.
  if (done) return;
  done = true;
  engine::register_engine_modules();
  platform::register_platform_types();
  register_quality_types();
  register_camera_types();
  register_audio_types();
  register_presentation_types();
  register_kit_types();
  register_npc_types();
  register_player_types();
  register_world_types();
  register_ads_types();
  register_levels_types();
  register_revive_types();
  register_menu_types();
}

}  // namespace game

namespace game {

bool install_game(engine::World& world, const platform::PlatformOptions& options) {
  register_game_types();
  // A world without project settings skips the tag check and carries on; with settings, all
  // missing tags are logged before giving up.
  if (const auto* settings = world.find_service<engine::ProjectSettings>()) {
    engine::LoadErrors errors;
    if (!check_project_tags(*settings, errors)) {
      for (const engine::LoadError& e : errors) engine::log_error(e.text());
      return false;
    }
  }
  if (!platform::install_platform(world, options)) return false;
  install_kit_save_hooks(world);
  install_layer_colors(world);
  install_pain_vignette(world);
  install_npc_trace(world);
  install_npc_inspector(world);
  apply_sound_and_look(world);  // the player's saved volumes and look speeds, from the start
  return true;
}

}  // namespace game
