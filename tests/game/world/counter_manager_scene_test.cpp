// CounterManager: the firing rules (at or above the target, every frame without
// CounterToZero, once and back to 0 with it), the logged and shown count, and the int32 edges.
#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/text.h"
#include "game/world/counter_manager.h"
#include "world_test_support.h"

using namespace world_test;
using game::CounterManager;

namespace {

// Drives a CounterManager by frames and by direct calls, and compares its count, its text and the
// number of times its event fired. Counted wires one counter to a text and to a listener that adds
// to fires. Increases and decreases change the count and the text at once, while firing waits for
// the check, which a frame runs or a test calls itself.
struct Counted {
  Rig r;
  CounterManager& counter = r.make("Counter").add_component<CounterManager>();
  Text& text = r.make("Count text").add_component<Text>();
  int fires = 0;
  Counted() {
    counter.TextObject = &text;
    // The listener keeps this, so a Counted must stay at the address where it was built.
    counter.CounterEvent.add_listener([this] { ++fires; });
  }
};

}  // namespace

TEST(CounterManager, FiringRules) {
  struct Case {
    const char* name;
    int32_t counter, target;
    bool to_zero;
    int frames;
    int fires;
    int32_t counter_after;
  };
  // With the reset, 3 against 3 fires on frame 1 and drops to 0, which is below 3 for the other
  // three frames. With 0 against 0 the reset changes nothing, so each of the three frames fires.
  const Case cases[] = {
      {"the defaults fire on the first frame, and every frame after", 1, 1, false, 4, 4, 1},
      {"above the target fires too", 5, 3, false, 2, 2, 5},
      {"below the target never fires", 2, 3, false, 4, 0, 2},
      {"reset after firing fires once", 3, 3, true, 4, 1, 0},
      {"a target of 0 with a reset fires every frame", 0, 0, true, 3, 3, 0},
      {"the largest count still compares without overflow", std::numeric_limits<int32_t>::max(),
       std::numeric_limits<int32_t>::max(), false, 1, 1, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new fixture per row starts fires at 0, and the fields are set before the first frame
    // checks them.
    Counted c;
    c.counter.Counter = k.counter;
    c.counter.TargetCounter = k.target;
    c.counter.CounterToZero = k.to_zero;
    c.r.tw.frames(k.frames);
    EXPECT_EQ(c.fires, k.fires);
    EXPECT_EQ(c.counter.Counter, k.counter_after);
  }
}

TEST(CounterManager, ThreePickUpsFireOnceAtTheNextCheckAndTheTextKeepsTheOldCount) {
  Counted c;
  c.counter.Counter = 0;
  c.counter.TargetCounter = 3;
  c.counter.CounterToZero = true;
  c.r.tw.frames(2);
  c.counter.IncreaseCounter();
  c.r.tw.frame();
  c.counter.IncreaseCounter();
  c.counter.IncreaseCounter();
  EXPECT_EQ(c.fires, 0);  // the check runs with the frame, not with the increase
  EXPECT_EQ(c.text.text, "3");
  // This frame finds 3 against 3, fires and resets the count; the reset does not rewrite the text,
  // which still reads 3.
  c.r.tw.frame();
  EXPECT_EQ(c.fires, 1);
  EXPECT_EQ(c.counter.Counter, 0);
  EXPECT_EQ(c.text.text, "3");
  c.r.tw.frames(5);
  EXPECT_EQ(c.fires, 1);
  EXPECT_TRUE(c.r.tw.log.contains("1"));
  EXPECT_TRUE(c.r.tw.log.contains("3"));
}

TEST(CounterManager, CountsDownAndWrapsAtTheInt32Limits) {
  Counted c;
  // With the target at the maximum, only that one value can fire: the wrapped minimum stays below
  // it, and one decrease from there wraps back up to the maximum and fires.
  c.counter.TargetCounter = std::numeric_limits<int32_t>::max();
  c.counter.Counter = 0;
  c.counter.DecreaseCounter();
  EXPECT_EQ(c.counter.Counter, -1);
  EXPECT_EQ(c.text.text, "-1");
  c.counter.Counter = std::numeric_limits<int32_t>::max();
  c.counter.IncreaseCounter();
  EXPECT_EQ(c.counter.Counter, std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(c.r.tw.log.contains("-2147483648"));
  c.counter.CheckCounter();
  EXPECT_EQ(c.fires, 0);
  c.counter.DecreaseCounter();
  EXPECT_EQ(c.counter.Counter, std::numeric_limits<int32_t>::max());
  c.counter.CheckCounter();
  EXPECT_EQ(c.fires, 1);
}

TEST(CounterManager, WithoutATextTheCountIsOnlyLogged) {
  Rig r;
  CounterManager& counter = r.make("Counter").add_component<CounterManager>();
  // The count starts at its default of 1, hence 2 after one increase.
  counter.IncreaseCounter();
  EXPECT_EQ(counter.Counter, 2);
  EXPECT_TRUE(r.tw.log.contains("2"));
}
