/*
 * Freezes the game by setting the time scale to 0 and puts back what it changed when play goes on.
 * Pause saves the time scale, cursor and touch panel state, and restore returns them; both Resume
 * and on_disable go through restore, and paused_ makes repeated calls harmless. While paused, one
 * of three views is up: the buttons, a question or the settings. A question is remembered in
 * asked_ until Confirm carries it out or Cancel drops it.
 */
#include "game/menu/pause_menu.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "platform/save/save_games.h"

namespace game {
namespace {

void set_shown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.get(); o && o->active_self() != shown) o->set_active(shown);
}

}  // namespace

void PauseMenu::describe(engine::TypeInfo<PauseMenu>& t) {
  t.field("screen", &PauseMenu::screen)
      .field("panel", &PauseMenu::panel)
      .field("confirmBox", &PauseMenu::confirmBox)
      .field("confirmText", &PauseMenu::confirmText)
      .field("confirmButtonText", &PauseMenu::confirmButtonText)
      .field("settings", &PauseMenu::settings)
      .field("touchPanel", &PauseMenu::touchPanel);
  t.op("Pause", &PauseMenu::Pause)
      .op("Resume", &PauseMenu::Resume)
      .op("OpenSettings", &PauseMenu::OpenSettings)
      .op("AskRestart", &PauseMenu::AskRestart)
      .op("AskMainMenu", &PauseMenu::AskMainMenu)
      .op("Confirm", &PauseMenu::Confirm)
      .op("Cancel", &PauseMenu::Cancel);
}

void PauseMenu::on_start() { set_shown(screen, false); }

void PauseMenu::on_frame() {
  const auto* input = world().find_service<engine::Input>();
  if (!input) return;
  const bool asked = input->flipped("pause") || input->key_pressed(engine::Key::P) ||
                     input->key_pressed(engine::Key::Escape);
  if (!asked) return;
  // One press steps back one layer: a question returns to the buttons, open settings close, and
  // only the plain buttons resume the game.
  if (!paused_) {
    Pause();
  } else if (asking()) {
    Cancel();
  } else if (settings && settings->is_open()) {
    settings->Back();
  } else {
    Resume();
  }
}

// The time scale and cursor belong to the world and its input service, so without this they would
// stay frozen and unlocked after the menu is gone.
void PauseMenu::on_disable() { restore(); }

void PauseMenu::Pause() {
  // A second pass would save the scale of 0 set below, and resuming would then leave the game
  // stopped.
  if (paused_) return;
  paused_ = true;
  engine::Time& time = world().time();
  saved_scale_ = time.time_scale;
  time.time_scale = 0;
  if (auto* input = world().find_service<engine::Input>()) {
    saved_cursor_visible_ = input->cursor_visible();
    saved_lock_ = input->cursor_lock();
    input->set_cursor_lock(engine::CursorLock::None);
    input->set_cursor_visible(true);
  }
  // Remembered so that a panel that was already hidden is not brought up on resume.
  touch_was_shown_ = touchPanel && touchPanel->shown();
  if (touch_was_shown_) touchPanel->set_shown(false);
  set_shown(screen, true);
  show(true, false);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  // Comes before hiding the screen, because restore closes the settings only if they are active in
  // the hierarchy, which a hidden parent would make false.
  restore();
  set_shown(screen, false);
}

void PauseMenu::restore() {
  if (!paused_) return;
  paused_ = false;
  asked_ = Asked::Nothing;
  // A scale the game set while paused (a slow-motion scare) is left as it is.
  engine::Time& time = world().time();
  if (time.time_scale == 0) time.time_scale = saved_scale_;
  if (auto* input = world().find_service<engine::Input>()) {
    input->set_cursor_lock(saved_lock_);
    input->set_cursor_visible(saved_cursor_visible_);
  }
  if (touch_was_shown_ && touchPanel) touchPanel->set_shown(true);
  // Switched off directly instead of through Back, which would invoke onBack while the menu is
  // closing.
  if (settings && settings->is_open()) settings->object().set_active(false);
}

void PauseMenu::OpenSettings() {
  if (!paused_ || !settings) return;
  show(false, false);
  settings->Open();
}

void PauseMenu::AskRestart() { ask(Asked::Restart); }
void PauseMenu::AskMainMenu() { ask(Asked::MainMenu); }

void PauseMenu::ask(Asked what) {
  if (!paused_) return;
  asked_ = what;
  if (confirmText) confirmText->text = what == Asked::Restart ? kRestartQuestion : kMainMenuQuestion;
  if (confirmButtonText) confirmButtonText->text = what == Asked::Restart ? "Restart" : "Leave";
  show(false, true);
}

void PauseMenu::Cancel() {
  asked_ = Asked::Nothing;
  if (paused_) show(true, false);
}

void PauseMenu::Confirm() {
  // Copied first, since Resume clears asked_ through restore.
  const Asked what = asked_;
  if (!paused_ || what == Asked::Nothing) return;
  auto* scenes = world().find_service<engine::SceneManager>();
  if (!scenes) return;
  // Time has to run again before the load, or the scale of 0 would still be in force when the next
  // scene is requested. Without a scene manager the code returns above and the game stays paused.
  Resume();
  if (what == Asked::MainMenu) {
    scenes->load(0);
    return;
  }
  // From the level's save point when it has one, as the game-over panel restarts it.
  const int level = scenes->active_build_index();
  auto* saves = world().find_service<platform::SaveGameSystem>();
  // The build index doubles as the save slot. A level without a saved game starts from its
  // beginning.
  if (saves && saves->has_saved_game(level)) {
    saves->load_saved_game(level);
  } else {
    scenes->load(level);
  }
}

void PauseMenu::show(bool panel_shown, bool confirm_shown) {
  set_shown(panel, panel_shown);
  set_shown(confirmBox, confirm_shown);
}

}  // namespace game
