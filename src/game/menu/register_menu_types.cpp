/*
 * Adds the six menu component types to the engine's shared registry. A new menu component needs
 * its own line here to be registered with them.
 */
#include "game/menu/register_menu_types.h"

#include "engine/core/type_registry.h"
#include "game/menu/main_menu_parts.h"
#include "game/menu/pause_menu.h"
#include "game/menu/settings_menu.h"
#include "game/menu/subtitle_display.h"

namespace game {

void register_menu_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add<SettingRow>();
  r.add<SettingsMenu>();
  r.add<PauseMenu>();
  r.add<ContinueGame>();
  r.add<LevelLockNotice>();
  r.add<SubtitleDisplay>();
}

}  // namespace game
