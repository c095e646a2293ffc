// JumpScare: hidden from the start, set off by any body (no tag test) or an event list,
// replayed sound on a second entry, and spent DisplayTime after the first play, trigger and all.
#include <gtest/gtest.h>

#include "game/world/jump_scare.h"
#include "world_test_support.h"

using namespace world_test;
using game::JumpScare;

namespace {

struct Scare {
  Rig r;
  SceneObject& ghost = r.make("Ghost");
  AudioSource& scream = r.voice("Scream", nullptr, 5.0);
  SceneObject& volume = r.trigger_box("Scare trigger", {0, 0, 0});
  JumpScare& scare = volume.add_component<JumpScare>();
  SceneObject& crate = r.body("Thrown crate", "Untagged", {10, 0, 0});
  SceneObject& player = r.body("Player", "Player", {-10, 0, 0});

  Scare() {
    scare.ScaryObject = &ghost;
    scare.optionalSoundAudioSource = &scream;
    r.tw.frame();  // the scare hides its object before its first frame
  }
  void put(SceneObject& who, float x) {
    who.transform().set_position({x, 0, 0});
    r.tw.frame();
  }
};

}  // namespace

TEST(JumpScare, AnyBodySetsItOffAndItIsSpentAfterDisplayTime) {
  Scare s;
  EXPECT_FALSE(s.ghost.active_self());
  s.put(s.crate, 0);  // a thrown object scares like the player
  const double first = s.r.now();
  EXPECT_TRUE(s.ghost.active_self());
  EXPECT_TRUE(s.scream.playing());

  s.put(s.crate, 10);
  s.r.tw.run_until(first + 1.0);
  s.put(s.player, 0);  // a second entry within DisplayTime replays the sound
  EXPECT_TRUE(s.scream.playing());
  EXPECT_LT(s.scream.time(), 0.3);

  EXPECT_DOUBLE_EQ(s.r.time_hidden(s.ghost), first + 3.0);
  EXPECT_FALSE(s.volume.active_self());  // spent, together with its trigger volume
  s.put(s.player, 10);
  s.put(s.player, 0);
  EXPECT_FALSE(s.ghost.active_self());

  // The second play's wait (due 3 s after it) ended with the first: shown by hand again, the
  // ghost stays.
  s.put(s.player, 10);
  s.volume.set_active(true);
  s.ghost.set_active(true);
  s.r.tw.run_until(first + 6.0);
  EXPECT_TRUE(s.ghost.active_self());
}

TEST(JumpScare, AnEventListPlaysItWithoutATrigger) {
  Rig r;
  SceneObject& ghost = r.make("Ghost");
  SceneObject& holder = r.make("Scripted scare");
  JumpScare& scare = holder.add_component<JumpScare>();
  scare.ScaryObject = &ghost;
  scare.DisplayTime = 1.5f;
  r.tw.frame();
  EXPECT_FALSE(ghost.active_self());
  const double at = r.now();
  EXPECT_TRUE(invoke_operation(scare, "PlayJumpScare", {}));  // no sound set: skipped
  EXPECT_TRUE(ghost.active_self());
  EXPECT_DOUBLE_EQ(r.time_hidden(ghost), at + 1.5);
  EXPECT_FALSE(holder.active_self());
}
