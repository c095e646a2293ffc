// Pause and the mouse-capture rule.
#include "engine/viewer/viewer_state.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PauseControl, StopsTimeAndGivesBackTheScaleTheGameHad) {
  Time t;
  t.time_scale = 0.5f;
  PauseControl p;
  p.toggle(t);
  EXPECT_TRUE(p.paused());
  EXPECT_EQ(t.time_scale, 0.0f);
  p.pause(t);  // already paused: the kept scale stays the game's
  p.toggle(t);
  EXPECT_FALSE(p.paused());
  EXPECT_EQ(t.time_scale, 0.5f);
  p.resume(t);
  EXPECT_EQ(t.time_scale, 0.5f);

  // A scale the game sets while paused (a revive that restarts time) is left alone.
  p.pause(t);
  t.time_scale = 1.0f;
  p.resume(t);
  EXPECT_EQ(t.time_scale, 1.0f);
}

TEST(DecidePointer, CapturedWhilePlayingUnlessButtonsWantIt) {
  struct Row {
    const char* name;
    PointerSituation s;
    bool captured, shown;
  };
  const std::vector<Row> rows{
      {"playing", {true, false, false, true}, true, false},
      {"menu with buttons", {true, true, false, true}, false, true},
      {"buttons, but the game locked the cursor", {true, true, true, true}, true, false},
      {"buttons and a cursor the game hides", {true, true, false, false}, false, false},
      {"paused or a modal screen", {false, false, true, false}, false, true},
      {"paused over buttons", {false, true, false, true}, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PointerMode m = decide_pointer(r.s);
    EXPECT_EQ(m.captured, r.captured);
    EXPECT_EQ(m.cursor_shown, r.shown);
  }
}
