#pragma once
// The settings screen: one SettingRow per setting (its name, a value with a bar, and big
// minus and plus buttons a thumb can hit, which a pad steps through like any button), and
// SettingsMenu on the screen's root, which opens it and goes back to where it came from.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class SettingRow : public engine::Component {
  GAME_COMPONENT(SettingRow)

 public:
  static void describe(engine::TypeInfo<SettingRow>& t);

  std::string key;                                // the setting (game_settings.h)
  engine::Ref<engine::Text> labelText;            // gets the setting's name
  engine::Ref<engine::Text> valueText;            // "80%", "On", "Automatic"
  engine::Ref<engine::RectTransform> fill;        // the bar, as wide as the value's share of fillWidth
  float fillWidth = 300;                          // UI units [Limit: >= 0]

  void Increase();
  void Decrease();

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void show();
};

class SettingsMenu : public engine::Component {
  GAME_COMPONENT(SettingsMenu)

 public:
  static void describe(engine::TypeInfo<SettingsMenu>& t);

  engine::EventList onBack;  // shows what the screen was opened from
  // Esc closes the screen as Back does (the menu's; under pause the pause menu owns Esc).
  bool escapeCloses = false;

  void Open();
  void Back();
  bool is_open() const;

 protected:
  void on_frame() override;
};

}  // namespace game
