#pragma once
// The menu's level lock and each level's label. Levels are numbered by their scene's build
// index: the menu's button at position i is level i + 1, and stays pressable only while
// i + 1 is at most "levelAt"; the label reads "level N of 20" for a few seconds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class LevelSelection : public engine::Component {
  GAME_COMPONENT(LevelSelection)

 public:
  static void describe(engine::TypeInfo<LevelSelection>& t);

  std::vector<engine::Ref<engine::Button>> lvlButtons;  // in level order: position 0 is level 1

 protected:
  void on_start() override;
};

class LevelsText : public engine::Component {
  GAME_COMPONENT(LevelsText)

 public:
  static void describe(engine::TypeInfo<LevelsText>& t);

  engine::Ref<engine::Text> LevelTextObject;  // taken from this object before the first frame
  std::string TotalLevels = "20";             // shown after " of ", as written
  int32_t waitTime = 7;                       // seconds of game time the label stays

  // Waits waitTime seconds, then removes the label's object.
  engine::Routine WaitForSec();

 protected:
  void on_start() override;
};

}  // namespace game
