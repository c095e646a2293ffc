/*
 * Swaps the time scale to pause and resume, and derives the mouse mode from the situation it is
 * given.
 */
#include "engine/viewer/viewer_state.h"

namespace engine {

void PauseControl::pause(Time& time) {
  // A second pause would save the 0 set by the first, and resuming would leave time stopped.
  if (paused_) return;
  paused_ = true;
  saved_scale_ = time.time_scale;
  time.time_scale = 0;
}

void PauseControl::resume(Time& time) {
  if (!paused_) return;
  paused_ = false;
  if (time.time_scale == 0) time.time_scale = saved_scale_;
}

PointerMode decide_pointer(const PointerSituation& s) {
  PointerMode m;
  m.captured = s.playing && (s.game_locks_cursor || !s.ui_has_buttons);
  m.cursor_shown = !m.captured && (!s.playing || s.game_shows_cursor);
  return m;
}

}  // namespace engine
