/*
 * Shows each setting as a row and opens and closes the screen that holds them. A row keeps only
 * its key: it looks the setting up, steps it through the settings functions and redraws from the
 * stored value.
 */
#include "game/menu/settings_menu.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/menu/game_settings.h"

namespace game {

void SettingRow::describe(engine::TypeInfo<SettingRow>& t) {
  t.field("key", &SettingRow::key)
      .field("labelText", &SettingRow::labelText)
      .field("valueText", &SettingRow::valueText)
      .field("fill", &SettingRow::fill)
      .field("fillWidth", &SettingRow::fillWidth)
      .min(0);
  t.op("Increase", &SettingRow::Increase).op("Decrease", &SettingRow::Decrease);
}

void SettingRow::on_start() {
  const SettingInfo* info = find_setting(key);
  if (info && labelText) labelText->text = std::string(info->label);
  show();
}

// Redrawn every frame, so a value changed elsewhere shows up without any notification.
void SettingRow::on_frame() { show(); }

void SettingRow::show() {
  const SettingInfo* info = find_setting(key);
  if (!info) return;
  const int32_t value = read_setting(world(), *info);
  if (valueText) valueText->text = setting_value_text(world(), *info, value);
  // For look speed 100 in 20..300 the share is 80 / 280, so a fillWidth of 300 gives a bar about
  // 86 wide.
  if (fill) fill->size.x = fillWidth * setting_fraction(world(), *info, value);
}

void SettingRow::Increase() {
  if (const SettingInfo* info = find_setting(key)) step_setting(world(), *info, +1);
  show();
}

void SettingRow::Decrease() {
  if (const SettingInfo* info = find_setting(key)) step_setting(world(), *info, -1);
  show();
}

void SettingsMenu::describe(engine::TypeInfo<SettingsMenu>& t) {
  t.field("onBack", &SettingsMenu::onBack).field("escapeCloses", &SettingsMenu::escapeCloses);
  t.op("Open", &SettingsMenu::Open).op("Back", &SettingsMenu::Back);
}

void SettingsMenu::Open() { object().set_active(true); }

void SettingsMenu::Back() {
  // Keeps onBack from being invoked again for a screen that is already closed.
  if (!object().active_self()) return;
  object().set_active(false);
  onBack.invoke();
}

void SettingsMenu::on_frame() {
  // With this on under the pause menu, one Escape could close the settings here and then resume
  // the game there.
  if (!escapeCloses) return;
  const auto* input = world().find_service<engine::Input>();
  if (input && input->key_pressed(engine::Key::Escape)) Back();
}

bool SettingsMenu::is_open() const { return object().active_in_hierarchy(); }

}  // namespace game
