/*
 * Finds the newest saved game for the Continue button, and dims and explains the level buttons
 * that are locked. ContinueGame looks for the slot at start to lay out the menu and again when
 * pressed, so it loads whatever is newest at that moment. LevelLockNotice waits for its first
 * frame, takes each button that is not interactable as locked, and adds a listener to it. A
 * refused press then shows the message and starts a routine that hides it. One number serves as
 * level, save slot and scene build index.
 */
#include "game/menu/main_menu_parts.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "platform/save/save_games.h"

namespace game {
namespace {

// Tries the slot's own file first and the backup only when the first has no readable time. The
// error code form of last_write_time reports a missing file without throwing.
std::optional<std::filesystem::file_time_type> written_at(const platform::SaveGameSystem& saves, int32_t slot) {
  for (const std::filesystem::path& file : {saves.slot_file(slot), saves.backup_file(slot)}) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(file, ec);
    if (!ec) return t;
  }
  return std::nullopt;
}

}  // namespace

void ContinueGame::describe(engine::TypeInfo<ContinueGame>& t) {
  t.field("clickScene", &ContinueGame::clickScene)
      .field("button", &ContinueGame::button)
      .field("detailText", &ContinueGame::detailText)
      .field("besideButton", &ContinueGame::besideButton);
  t.op("Continue", &ContinueGame::Continue);
}

int32_t ContinueGame::latest_slot() const {
  const auto* saves = world().find_service<platform::SaveGameSystem>();
  const auto* scenes = world().find_service<engine::SceneManager>();
  if (!saves || !scenes) return -1;
  int32_t best = -1;
  std::filesystem::file_time_type best_time{};
  // Slot 0 is the menu's own: it never holds a game to continue.
  for (int32_t slot = 1; slot < scenes->scene_count(); ++slot) {
    if (!saves->has_saved_game(slot)) continue;
    const auto when = written_at(*saves, slot);
    if (!when) continue;
    // The first find is taken whatever its time, since the file clock's epoch is unspecified and a
    // default time is no sure minimum. Slots are visited upwards, so >= gives a tie between slots
    // 1 and 3 to slot 3.
    if (best < 0 || *when >= best_time) {
      best = slot;
      best_time = *when;
    }
  }
  return best;
}

void ContinueGame::on_start() {
  const int32_t slot = latest_slot();
  if (engine::SceneObject* b = button.get()) b->set_active(slot >= 0);
  if (detailText && slot >= 0) detailText->text = fmt::format("Level {}", slot);
  if (besideButton && slot < 0) besideButton->anchored_position.x = 0;
}

void ContinueGame::Continue() {
  const int32_t slot = latest_slot();
  if (slot < 0) {
    engine::log_warningf("Continue on '{}': there is no saved game to continue", object().name());
    return;
  }
  // ClickScene is preferred; the save-game system is called directly only when no ClickScene is
  // set.
  if (ClickScene* click = clickScene.get()) {
    click->LoadSceneOnClick(slot);
  } else if (auto* saves = world().find_service<platform::SaveGameSystem>()) {
    saves->load_saved_game(slot);
  }
}

void LevelLockNotice::describe(engine::TypeInfo<LevelLockNotice>& t) {
  t.field("levelSelection", &LevelLockNotice::levelSelection)
      .field("lockMarks", &LevelLockNotice::lockMarks)
      .field("messageBox", &LevelLockNotice::messageBox)
      .field("messageText", &LevelLockNotice::messageText)
      .field("messageTime", &LevelLockNotice::messageTime)
      .min(0);
}

std::string LevelLockNotice::message_for(int level) {
  return fmt::format("Finish level {} to unlock level {}", level - 1, level);
}

void LevelLockNotice::on_frame() {
  // On the first frame: by then the level selection has locked its buttons before its own.
  if (!marked_) mark();
}

void LevelLockNotice::mark() {
  // Set before anything can return early, so the marking runs once. A second pass would darken the
  // images again, from 0.4 to 0.16 of their colour, and add a second listener to each locked
  // button.
  marked_ = true;
  if (engine::SceneObject* box = messageBox.get()) box->set_active(false);
  const LevelSelection* selection = levelSelection.get();
  if (!selection) return;
  const engine::Ref<LevelLockNotice> self(this);
  for (size_t i = 0; i < selection->lvlButtons.size(); ++i) {
    engine::Button* button = selection->lvlButtons[i].get();
    if (!button) continue;
    const bool locked = !button->interactable;
    // The list of marks may be shorter than the list of buttons; a button without one is still
    // dimmed and still explains itself.
    if (i < lockMarks.size()) {
      if (engine::SceneObject* m = lockMarks[i].get()) m->set_active(locked);
    }
    if (!locked) continue;
    // Darker, and its words greyed, so it reads as shut at a glance.
    if (auto* image = button->get_component<engine::Image>()) {
      image->color = {image->color.r * 0.4f, image->color.g * 0.4f, image->color.b * 0.4f, image->color.a};
    }
    for (engine::Text* words : button->object().get_components_in_children<engine::Text>(true)) {
      // Text on the lock mark's own object keeps its colour, so the mark stands out against the
      // greyed label.
      const bool mark = i < lockMarks.size() && lockMarks[i] && &words->object() == lockMarks[i].get();
      if (!mark) words->color = {0.5f, 0.48f, 0.45f, words->color.a};
    }
    // Buttons count from 0 and levels from 1, so the button at index 1 stands for level 2.
    const int level = int(i) + 1;
    // The listener belongs to the button, so it holds a Ref and tests it at each press instead of
    // relying on this object still being there.
    button->on_refused.add_listener([self, level] {
      if (LevelLockNotice* notice = self.get()) notice->refused(level);
    });
  }
}

void LevelLockNotice::refused(int level) {
  const std::string text = message_for(level);
  engine::log_infof("Level {} is locked: {}", level, text);
  if (messageText) messageText->text = text;
  if (engine::SceneObject* box = messageBox.get()) box->set_active(true);
  // Each press restarts the wait. With a messageTime of 3, presses at 0 s and 2 s hide the box at
  // 5 s; without the stop, the first routine would hide it at 3 s.
  stop_routine(hide_);
  hide_ = start_routine(HideMessage(), "HideMessage");
}

engine::Routine LevelLockNotice::HideMessage() {
  co_await engine::wait_seconds(messageTime);
  if (engine::SceneObject* box = messageBox.get()) box->set_active(false);
}

}  // namespace game
