/*
 * Records each child text's font size and alpha at start, then derives the drawn values from those
 * records and the two settings every frame, so repeated scaling never compounds.
 */
#include "game/menu/subtitle_display.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "game/menu/game_settings.h"

namespace game {

void SubtitleDisplay::on_start() {
  for (engine::Text* t : object().get_components_in_children<engine::Text>(true)) {
    lines_.push_back({engine::Ref<engine::Text>(t), t->font_size, t->color.a});
  }
  on_frame();
}

void SubtitleDisplay::on_frame() {
  const bool shown = read_setting(world(), kSubtitlesKey) != 0;
  const float size = float(read_setting(world(), kSubtitleSizeKey)) / 100.0f;
  for (const Line& line : lines_) {
    engine::Text* t = line.text.get();
    if (!t) continue;
    // A recorded size of 14 at setting 150 gives 21; the result is held within 1 to 300.
    t->font_size = std::clamp(int(std::lround(float(line.font_size) * size)), 1, 300);
    t->color.a = shown ? line.alpha : 0.0f;
  }
}

}  // namespace game
