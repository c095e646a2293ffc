#pragma once
// The pause menu of a level: P, Escape or the on-screen pause button stop the game's time and
// show Resume, Settings, Restart the level and Main menu. Restarting and leaving ask first,
// since what was done since the last save is lost. The time scale and the cursor the game had
// come back on resume, and also when the scene goes while paused.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/menu/settings_menu.h"
#include "platform/touch/touch_controls.h"

namespace game {

class PauseMenu : public engine::Component {
  GAME_COMPONENT(PauseMenu)

 public:
  static void describe(engine::TypeInfo<PauseMenu>& t);

  engine::Ref<engine::SceneObject> screen;       // everything the menu shows; hidden while playing
  engine::Ref<engine::SceneObject> panel;        // the four buttons
  engine::Ref<engine::SceneObject> confirmBox;   // the question and its two answers
  engine::Ref<engine::Text> confirmText;
  engine::Ref<engine::Text> confirmButtonText;
  engine::Ref<SettingsMenu> settings;
  engine::Ref<platform::TouchControlsPanel> touchPanel;  // hidden while paused, so no finger looks

  static constexpr const char* kRestartQuestion = "Restart the level? Progress since the last save is lost.";
  static constexpr const char* kMainMenuQuestion = "Leave for the main menu? Progress since the last save is lost.";

  void Pause();
  void Resume();
  void OpenSettings();
  void AskRestart();
  void AskMainMenu();
  void Confirm();  // carries out what was asked
  void Cancel();   // back to the four buttons

  bool paused() const { return paused_; }
  bool asking() const { return asked_ != Asked::Nothing; }

 protected:
  void on_start() override;
  void on_frame() override;
  void on_disable() override;

 private:
  enum class Asked { Nothing, Restart, MainMenu };
  void ask(Asked what);
  void show(bool panel_shown, bool confirm_shown);
  void restore();

  bool paused_ = false;
  Asked asked_ = Asked::Nothing;
  float saved_scale_ = 1;
  bool saved_cursor_visible_ = true;
  engine::CursorLock saved_lock_ = engine::CursorLock::None;
  bool touch_was_shown_ = false;
};

}  // namespace game
