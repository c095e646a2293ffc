// DoorScriptFX: the eased swing per frame, the use state carried by the tag during
// openingTime, openOnce, the locked reaction with its 2 s message, and the lock toggle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/message.h"
#include "engine/math/quat.h"
#include "game/world/door_script_fx.h"
#include "world_test_support.h"

using namespace world_test;
using game::DoorScriptFX;

namespace {

// Uses a door directly or by message, steps the world and reads back its angle, tag, sounds and
// message. Door puts the script and its audio source on one object, tagged usable, with the locked
// text on a separate one. PickUpItem honours the lock, and an unlocked use starts the swing that
// the following frames carry out. The frame time is a constructor argument because the share of
// the angle covered per frame depends on it.
struct Door {
  explicit Door(float frame_time = 0.25f) : r(frame_time) {
    leaf.set_tag("Usable");
    door.myAudioSource = &source;
    door.doorSound = clip(1.0, "creak");
    door.lockedDoorSound = clip(0.5, "rattle");
    door.lockedText = &locked_text;
    // Hidden at the start, so a visible text can only come from a locked use.
    locked_text.set_active(false);
  }
  float yaw() const { return euler_angles(leaf.transform().local_rotation()).y; }

  // Declared first because the references below are initialised from it, in declaration order.
  Rig r;
  SceneObject& leaf = r.make("Door leaf");
  DoorScriptFX& door = leaf.add_component<DoorScriptFX>();
  AudioSource& source = leaf.add_component<AudioSource>();
  SceneObject& locked_text = r.make("Door locked text");
};

}  // namespace

TEST(DoorScriptFX, EachFrameCoversDoorSpeedTimesTheFrameTimeOfTheRemainingAngle) {
  Door d(1.0f / 60.0f);
  d.door.PickUpItem();
  EXPECT_TRUE(d.door.open);
  // 2 x 1/60: 1/30 of what is left each frame, about 3.3%.
  double expected = 0.0;
  for (int frame = 1; frame <= 5; ++frame) {
    d.r.tw.frame();
    // The steps shrink with the remaining angle: 3, then 87 / 30 = 2.9, giving 3.0, 5.9 and about
    // 8.70 after three frames.
    expected += (90.0 - expected) / 30.0;
    EXPECT_NEAR(d.yaw(), expected, 1e-3) << "frame " << frame;
  }
  d.r.tw.frames(600);
  EXPECT_NEAR(d.yaw(), 90.0, 1e-3);
  // Closing eases back the same way.
  d.r.tw.run_for(3.0);
  d.door.ChangeDoorState();
  d.r.tw.frame();
  EXPECT_NEAR(d.yaw(), 90.0 - 90.0 / 30.0, 1e-3);
}

TEST(DoorScriptFX, ALongFrameLandsOnTheTargetWithoutTiltOrOvershoot) {
  Door d(1.0f / 3.0f);
  d.door.DoorSpeed = 60;  // a fraction of 20 for this frame: clamped to 1
  // The starting tilt of 10 and 5 degrees must be gone after the frame, since the target rotation
  // has yaw only.
  d.leaf.transform().set_local_rotation(euler(10, 0, 5));
  d.door.ChangeDoorState();
  d.r.tw.frame();
  const Vec3 e = euler_angles(d.leaf.transform().local_rotation());
  EXPECT_NEAR(e.y, 90.0, 1e-3);
  // Folds the angle into the range around 0, so that 359.9999 counts as -0.0001 and not as a full
  // turn away.
  EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0, 1e-3);
  EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0, 1e-3);
}

TEST(DoorScriptFX, AUseTakesTheDoorOutOfUseForOpeningTime) {
  Door d;
  send_message(d.leaf, "PickUpItem", Ref<SceneObject>(d.leaf));
  EXPECT_EQ(d.leaf.tag(), "Untagged");
  EXPECT_EQ(d.source.one_shots_playing(), 1);
  // With frames of 0.25 s this is the last one before the 3 s of openingTime are over.
  d.r.tw.run_until(2.75);
  EXPECT_EQ(d.leaf.tag(), "Untagged");
  d.r.tw.frame();  // 3.0 s
  EXPECT_EQ(d.leaf.tag(), "Usable");
}

TEST(DoorScriptFX, OpenOnceStaysOutOfUseButEventListsStillSwingIt) {
  Door d;
  d.door.openOnce = true;
  d.door.ChangeDoorState();
  d.r.tw.run_for(10.0);
  EXPECT_EQ(d.leaf.tag(), "Untagged");
  EXPECT_NEAR(d.yaw(), 90.0, 1e-3);
  // A direct call does not look at the tag, so the door swings back although it is out of use.
  d.door.ChangeDoorState();
  EXPECT_FALSE(d.door.open);
  d.r.tw.run_for(10.0);
  EXPECT_NEAR(std::fmod(d.yaw() + 180.0f, 360.0f) - 180.0f, 0.0, 1e-3);
  EXPECT_EQ(d.leaf.tag(), "Untagged");
}

TEST(DoorScriptFX, ALockedUseRattlesAndShowsTheMessageForTwoSeconds) {
  Door d;
  d.door.isLocked = true;
  d.door.PickUpItem();
  EXPECT_FALSE(d.door.open);
  EXPECT_EQ(d.leaf.tag(), "Usable");
  ASSERT_EQ(d.source.one_shots().size(), 1u);
  EXPECT_EQ(d.source.one_shots()[0].clip, d.door.lockedDoorSound);
  EXPECT_TRUE(d.locked_text.active_self());
  // The use came at time 0, so the moment of hiding equals the length of the message.
  EXPECT_DOUBLE_EQ(d.r.time_hidden(d.locked_text), 2.0);
  EXPECT_NEAR(d.yaw(), 0.0, 1e-6);
}

TEST(DoorScriptFX, UnlockDoorTogglesTheLock) {
  Door d;
  d.door.isLocked = true;
  // Two toggles cancel out and leave the door locked; the single one further down opens the lock.
  d.door.UnlockDoor();
  d.door.UnlockDoor();
  EXPECT_TRUE(d.door.isLocked);
  d.door.PickUpItem();  // locked: the message shows
  EXPECT_TRUE(d.locked_text.active_self());
  d.door.UnlockDoor();
  d.door.PickUpItem();
  EXPECT_TRUE(d.door.open);
  EXPECT_FALSE(d.locked_text.active_self());  // a swing hides the message at once
  EXPECT_EQ(d.leaf.tag(), "Untagged");
  ASSERT_EQ(d.source.one_shots().size(), 2u);
  // Index 0 is the rattle of the earlier locked use.
  EXPECT_EQ(d.source.one_shots()[1].clip, d.door.doorSound);
}

TEST(DoorScriptFX, WithoutASourceTheDoorSwingsSilently) {
  Door d;
  // The AudioSource is still on the leaf, so its silence shows that the script plays only through
  // this field.
  d.door.myAudioSource = nullptr;
  d.door.lockedText = nullptr;
  d.door.ChangeDoorState();
  d.r.tw.run_for(5.0);
  EXPECT_NEAR(d.yaw(), 90.0, 1e-3);
  EXPECT_EQ(d.source.one_shots_playing(), 0);
  EXPECT_EQ(d.r.tw.log.count_level(LogLevel::Error), 0);
}
