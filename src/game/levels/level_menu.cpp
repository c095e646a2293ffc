/*
 * Sets up the level buttons and the level label once, at start. LevelSelection compares each
 * button's position with the stored unlock, while LevelsText writes its text and leaves a routine
 * to remove it; the two share no state.
 */
#include "game/levels/level_menu.h"

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preferences.h"
#include "engine/scene/scene_manager.h"
#include "game/common/preference_keys.h"

namespace game {

void LevelSelection::describe(engine::TypeInfo<LevelSelection>& t) {
  t.field("lvlButtons", &LevelSelection::lvlButtons);
}

void LevelSelection::on_start() {
  if (auto* app = world().find_service<engine::Application>()) app->set_target_frame_rate(60);
  const auto* prefs = world().find_service<engine::Preferences>();
  if (!prefs) engine::log_errorf("LevelSelection on '{}': no preferences store; only level 1 is open", object().name());
  // A missing key and a missing store both give 1, so the first level stays open.
  const int32_t level_at = prefs ? prefs->get_int(kLevelAtKey, 1) : 1;
  const int32_t n = int32_t(std::ssize(lvlButtons));
  // With "levelAt" 3, positions 0 to 2 are left as they are and position 3, level 4, is locked.
  // Buttons are only switched off here, never on.
  for (int32_t i = 0; i < n; ++i) {
    engine::Button* button = lvlButtons[size_t(i)].get();
    // 64-bit, so a "levelAt" at the top of the range cannot overflow the comparison.
    if (button && int64_t(i) + 1 > int64_t(level_at)) button->interactable = false;
  }
}

void LevelsText::describe(engine::TypeInfo<LevelsText>& t) {
  t.field("LevelTextObject", &LevelsText::LevelTextObject)
      .field("TotalLevels", &LevelsText::TotalLevels)
      .field("waitTime", &LevelsText::waitTime);
  t.op("WaitForSec", &LevelsText::WaitForSec);
}

void LevelsText::on_start() {
  LevelTextObject = get_component<engine::Text>();
  if (LevelTextObject) {
    const auto* scenes = world().find_service<engine::SceneManager>();
    // Without a scene manager the label reads "level -1 of 20".
    const int index = scenes ? scenes->active_build_index() : -1;
    LevelTextObject->text = fmt::format("level {} of {}", index, TotalLevels);
  }
  start_routine(WaitForSec(), "WaitForSec");
}

engine::Routine LevelsText::WaitForSec() {
  co_await engine::wait_seconds(float(waitTime));
  // Destroys the whole object, this component included, so it has to be the last step.
  world().destroy(object());
}

}  // namespace game
