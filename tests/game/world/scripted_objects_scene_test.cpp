// The scripted pieces: the teleport in world space, the glide that lands exactly and follows,
// the start-up component clean-up with its log lines, and the start-up hiding of children.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/math/quat.h"
#include "game/world/scripted_objects.h"
#include "world_test_support.h"

using namespace world_test;
using game::DestroySelectedComponents;
using game::DisableAllChild;
using game::MoveTowardsObject;
using game::TeleportOrMoveObject;

// The target hangs under a moved and turned parent, and the moved object under a shifted one.
// Copying local values instead of world ones would therefore miss: the target's local place is (0,
// 2, 3), but the parent adds 5 along x and turns the z offset of 3 onto the x axis. The two turns
// about y add up to 135 degrees.
TEST(TeleportOrMoveObject, PutsTheObjectAtTheTargetsWorldPlaceAndOrientation) {
  Rig r;
  SceneObject& rig = r.make("Elevator");
  rig.transform().set_position({5, 0, 0});
  rig.transform().set_rotation(euler(0, 90, 0));
  SceneObject& target = r.make("Landing", &rig);
  target.transform().set_local_position({0, 2, 3});
  target.transform().set_local_rotation(euler(0, 45, 0));
  SceneObject& holder = r.make("Holder");
  holder.transform().set_position({-4, 1, 0});
  SceneObject& moved = r.make("Player start", &holder);
  TeleportOrMoveObject& t = r.make("Teleport").add_component<TeleportOrMoveObject>();
  t.objectToMove = &moved;
  t.MoveObject();  // no target: nothing moves
  EXPECT_EQ(moved.transform().position(), Vec3(-4, 1, 0));
  t.objectTarget = &target;
  // Called by its registered name, as an event list would, so this also covers the operation's
  // registration.
  EXPECT_TRUE(invoke_operation(t, "MoveObject", {}));
  const Vec3 p = moved.transform().position();
  // Compared with a tolerance because the world place is worked out through two parent chains,
  // where float rounding can differ.
  EXPECT_NEAR(distance(p, target.transform().position()), 0.0f, 1e-5f);
  EXPECT_NEAR(angle(moved.transform().rotation(), target.transform().rotation()), 0.0f, 1e-3f);
  // The move must keep the object under its own parent and not hang it under the target.
  EXPECT_EQ(moved.transform().parent(), &holder.transform());
}

TEST(MoveTowardsObject, GlidesAtSpeedAndLandsExactlyOnTheTarget) {
  struct Case {
    const char* name;
    float frame_time;
    int frames_to_arrive;  // the last frame that may still be short of the target
  };
  // At the default speed of 1 the 0.5 units take 0.5 s: two frames of 0.25 s, or 30 frames of 1/60
  // s. Summed float steps may end a hair short after 30, so one more frame is allowed.
  for (const Case& k : {Case{"quarter-second frames arrive at 0.5 s", 0.25f, 2},
                        Case{"60 fps frames arrive within 0.5 s and a frame", 1.0f / 60.0f, 31}}) {
    SCOPED_TRACE(k.name);
    Rig r(k.frame_time);
    SceneObject& target = r.make("Target");
    target.transform().set_position({0.5f, 0, 0});
    SceneObject& glider = r.make("Glider");
    MoveTowardsObject& m = glider.add_component<MoveTowardsObject>();
    m.object1 = &target;
    r.tw.frame();
    EXPECT_FLOAT_EQ(glider.transform().position().x, k.frame_time);
    r.tw.frames(k.frames_to_arrive - 1);
    // Exact equality on purpose: the last step has to end on the target itself, and the ten frames
    // after it must neither overshoot nor jitter.
    EXPECT_EQ(glider.transform().position(), target.transform().position());
    r.tw.frames(10);
    EXPECT_EQ(glider.transform().position(), target.transform().position());
    // It follows a moving target, landing on it whenever it is within a frame's travel.
    target.transform().set_position({0.5f, 0, 0.1f * k.frame_time});
    // The target moved by a tenth of one frame's travel, 0.025 against 0.25 in the first case, so
    // a single frame reaches it.
    r.tw.frame();
    EXPECT_EQ(glider.transform().position(), target.transform().position());
  }
}

TEST(MoveTowardsObject, ANegativeSpeedBacksAwayAndNoTargetStaysPut) {
  Rig r;
  SceneObject& target = r.make("Target");
  target.transform().set_position({0, 0, 1});
  SceneObject& glider = r.make("Glider");
  MoveTowardsObject& m = glider.add_component<MoveTowardsObject>();
  m.speed = -2;
  m.object1 = &target;
  r.tw.frame();
  // One 0.25 s frame at speed -2 moves 0.5 away from the target at z = 1, from 0 to -0.5.
  EXPECT_FLOAT_EQ(glider.transform().position().z, -0.5f);
  m.object1 = nullptr;
  r.tw.frames(3);
  EXPECT_FLOAT_EQ(glider.transform().position().z, -0.5f);
}

TEST(DestroySelectedComponents, RemovesEachSetEntryOnceAndLogsItsType) {
  Rig r;
  SceneObject& npc = r.make("Sleeper");
  AudioSource& snore = npc.add_component<AudioSource>();
  Animator& anim = npc.add_component<Animator>();
  SceneObject& cleaner = r.make("Clean-up");
  DestroySelectedComponents& d = cleaner.add_component<DestroySelectedComponents>();
  // The list mixes a valid entry, an empty one, a repeat and a transform. The empty entry and the
  // repeat add no log line, which leaves two info lines and one error.
  d.componentsToDestroy = {Ref<Component>(&snore), Ref<Component>(), Ref<Component>(&anim),
                           Ref<Component>(&snore), Ref<Component>(&npc.transform())};
  r.tw.frame();
  EXPECT_EQ(r.tw.log.count("Destroyed component: AudioSource"), 1);
  EXPECT_EQ(r.tw.log.count("Destroyed component: Animator"), 1);
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Info), 2);
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Error), 1);  // the transform cannot go
  EXPECT_EQ(npc.get_component<AudioSource>(), nullptr);
  EXPECT_EQ(npc.get_component<Animator>(), nullptr);
  EXPECT_FALSE(d.componentsToDestroy[0]);  // gone after the end of the frame
  r.tw.frames(3);                          // start work runs once
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Info), 2);
}

TEST(DisableAllChild, HidesEveryDirectChildWhenTheSceneStarts) {
  Rig r;
  SceneObject& props = r.make("Props");
  SceneObject& a = r.make("A", &props);
  SceneObject& b = r.make("B", &props);
  SceneObject& nested = r.make("Nested", &b);
  props.add_component<DisableAllChild>();
  r.tw.frame();
  EXPECT_TRUE(props.active_self());
  EXPECT_FALSE(a.active_self());
  EXPECT_FALSE(b.active_self());
  // The nested object keeps its own active flag and is hidden only through its parent B, so
  // showing B again would bring it back.
  EXPECT_TRUE(nested.active_self());
  EXPECT_FALSE(nested.active_in_hierarchy());
}
