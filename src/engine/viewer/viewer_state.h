#pragma once
// The viewer's own small states, apart from the window so they can be tested: the pause
// toggle and the rule for capturing the mouse.
#include "engine/core/time.h"

namespace engine {

// P or Escape: the world's time scale goes to 0 and comes back. The scale the game had is
// kept; if the game sets a scale of its own while paused, resuming leaves that one.
class PauseControl {
 public:
  bool paused() const { return paused_; }
  void toggle(Time& time) { paused_ ? resume(time) : pause(time); }
  void pause(Time& time);
  void resume(Time& time);

 private:
  bool paused_ = false;
  float saved_scale_ = 1;
};

struct PointerSituation {
  bool playing = true;             // not paused, no modal screen, window focused, not a scripted shot
  bool ui_has_buttons = false;     // a canvas with a clickable button is on screen
  bool game_locks_cursor = false;  // the game asked for a locked cursor (Input::cursor_lock)
  bool game_shows_cursor = true;   // the game's cursor visibility (Input::cursor_visible)
};

struct PointerMode {
  bool captured = false;  // relative mouse mode: hidden, held in the window, motion turns the view
  bool cursor_shown = true;
};

// Captured while playing, unless a canvas with buttons wants the pointer and the game has
// not asked for the lock itself (it does so on a click into the view). Menus and modal
// screens always show the cursor; in play a free cursor follows the game's visibility.
PointerMode decide_pointer(const PointerSituation& s);

}  // namespace engine
