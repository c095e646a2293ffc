#pragma once
// SubtitleDisplay, on the object that holds a level's subtitle lines: draws them at the
// player's subtitle size, or not at all when subtitles are off. Only how they are drawn
// changes; the lines still show, time out and play their voices as the story runs them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace game {

class SubtitleDisplay : public engine::Component {
  GAME_COMPONENT(SubtitleDisplay)

 public:
  static void describe(engine::TypeInfo<SubtitleDisplay>&) {}

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  struct Line {
    engine::Ref<engine::Text> text;
    int font_size = 14;
    float alpha = 1;
  };
  std::vector<Line> lines_;
};

}  // namespace game
