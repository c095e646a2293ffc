#pragma once
// The main menu's additions to the level buttons:
//   ContinueGame     a Continue button that resumes the latest saved game, shown only when
//                    there is one
//   LevelLockNotice  greys the level buttons the level lock closed, marks them locked, and
//                    says what opens one when it is pressed ("Finish level 1 to unlock level 2")
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/level_menu.h"
#include "game/levels/scene_buttons.h"

namespace game {

class ContinueGame : public engine::Component {
  GAME_COMPONENT(ContinueGame)

 public:
  static void describe(engine::TypeInfo<ContinueGame>& t);

  engine::Ref<ClickScene> clickScene;           // loads the slot (its loading screen and music rules)
  engine::Ref<engine::SceneObject> button;      // hidden when no level has a saved game
  engine::Ref<engine::Text> detailText;         // "Level 2", under the button's label
  // The button beside Continue; it moves to the middle of the row when Continue is hidden.
  engine::Ref<engine::RectTransform> besideButton;

  // The slot of the newest sound saved game (by the time its file was written; the higher
  // level on a tie), or -1.
  int32_t latest_slot() const;
  void Continue();

 protected:
  void on_start() override;
};

class LevelLockNotice : public engine::Component {
  GAME_COMPONENT(LevelLockNotice)

 public:
  static void describe(engine::TypeInfo<LevelLockNotice>& t);

  engine::Ref<LevelSelection> levelSelection;        // whose buttons it marks
  std::vector<engine::Ref<engine::SceneObject>> lockMarks;  // per button, shown while it is locked
  engine::Ref<engine::SceneObject> messageBox;       // shown with the message
  engine::Ref<engine::Text> messageText;
  float messageTime = 3;                             // seconds the message stays [Limit: > 0]

  static std::string message_for(int level);  // "Finish level 1 to unlock level 2"

 protected:
  void on_frame() override;

 private:
  void mark();
  void refused(int level);
  engine::Routine HideMessage();
  bool marked_ = false;
  engine::RoutineHandle hide_;
};

}  // namespace game
