// The kit walker in a small level: walking, jumping, crouching and leaning under an input
// script; sprinting; head room; prone; a wall limiting the lean; ladders and edge-climb
// volumes; the camera at the eye; the mouse look.
#include <gtest/gtest.h>

#include "engine/math/vector.h"
#include "game/kit/kit_volumes.h"
#include "kit_test_level.h"

namespace kit_test {
namespace {

TEST(PlayerWalker, WalksJumpsCrouchesAndLeansUnderAnInputScript) {
  KitLevel level;
  level.play_script(R"({"format": 1, "events": [
    {"at": 0.1, "key_down": "w"}, {"at": 1.1, "key_up": "w"},
    {"at": 2.0, "tap": "space"},
    {"at": 3.0, "tap_button": "Crouch"},
    {"at": 4.0, "tap_button": "Crouch"},
    {"at": 5.0, "key_down": "q"}, {"at": 5.6, "key_up": "q"}]})");
  level.tw.run_until(0.1);
  const float floor_y = level.feet().y;
  EXPECT_NEAR(floor_y, 0.0f, 0.05f);

  level.tw.run_until(1.95);
  // About 4 m at 4 m/s for 1 s, with the axis easing in and out.
  EXPECT_NEAR(level.player->transform().position().z, 4.0f, 0.4f);
  EXPECT_NEAR(level.player->transform().position().x, 0.0f, 1e-3f);
  EXPECT_TRUE(level.walker->grounded());

  float peak = floor_y;
  while (level.tw->time().time < 2.9) {
    level.tw.frame();
    peak = std::max(peak, level.feet().y);
  }
  // 5 m/s against 20 m/s^2 rises 0.625 m, and comes back down.
  EXPECT_NEAR(peak - floor_y, 0.625f, 0.06f);
  EXPECT_NEAR(level.feet().y, floor_y, 0.02f);

  level.tw.run_until(3.5);
  EXPECT_TRUE(level.walker->crouched);
  EXPECT_FLOAT_EQ(level.mover->height(), 1.2f);
  EXPECT_NEAR(level.feet().y, floor_y, 0.02f);
  // The eye has eased down to a quarter of the capsule above its centre.
  EXPECT_NEAR(level.walker->eye_position().y, floor_y + 0.6f + 0.3f, 0.02f);
  EXPECT_NEAR(level.camera->transform().position().y, level.walker->eye_position().y, 1e-4f);

  level.tw.run_until(4.5);
  EXPECT_FALSE(level.walker->crouched);
  EXPECT_FLOAT_EQ(level.mover->height(), 2.0f);
  EXPECT_NEAR(level.feet().y, floor_y, 0.02f);

  level.tw.run_until(5.5);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, -1.0f);
  const Vec3 lean_offset = level.walker->leanObj->position() - level.player->transform().position();
  EXPECT_NEAR(lean_offset.x, -0.5f, 1e-3f);  // facing +z, left is -x
  EXPECT_NEAR(level.camera->transform().position().x, level.walker->leanObj->position().x, 1e-4f);
  level.tw.run_until(6.2);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, 0.0f);
}

TEST(PlayerWalker, SprintsOnlyWalkingForwardsAndStanding) {
  struct Case {
    const char* name;
    bool crouch_first;
    const char* key;
    bool sprints;
  };
  for (const Case c : {Case{"forwards", false, "w", true}, Case{"backwards", false, "s", false},
                       Case{"crouched", true, "w", false}}) {
    SCOPED_TRACE(c.name);
    KitLevel level;
    level.tw.frames(5);
    if (c.crouch_first) {
      level.input->button_down("Crouch");
      level.tw.frame();
      level.input->button_up("Crouch");
    }
    level.input->key_down("left shift");
    level.input->key_down(c.key);
    level.tw.run_for(1.0);
    EXPECT_EQ(level.walker->sprintActive, c.sprints);
    const Vec3 v = level.mover->velocity();
    const float speed = glm::length(glm::vec2(v.x, v.z));
    EXPECT_NEAR(speed, c.sprints ? 7.0f : c.crouch_first ? 2.0f : 4.0f, 0.05f);
  }
}

TEST(PlayerWalker, StaysDownUnderALowCeiling) {
  KitLevel level;
  level.box("Beam", {0, 1.75f, 0}, {4, 0.5f, 4});  // underside at 1.5 m
  level.walker->crouched = false;
  // Start crouched under the beam.
  level.mover->set_height(1.2f);
  level.player->transform().set_position({0, 0.63f, 0});
  level.walker->crouched = true;
  level.tw.frames(3);

  level.input->button_down("Crouch");  // asks to stand: no room
  level.tw.frame();
  level.input->button_up("Crouch");
  level.tw.frames(2);
  EXPECT_TRUE(level.walker->crouched);
  EXPECT_FLOAT_EQ(level.mover->height(), 1.2f);

  level.input->key_down("z");  // prone, then up again: only as far as a crouch
  level.tw.frame();
  level.input->key_up("z");
  level.tw.frame();
  EXPECT_TRUE(level.walker->prone);
  EXPECT_FLOAT_EQ(level.mover->height(), 0.9f);
  level.input->key_down("z");
  level.tw.frame();
  level.input->key_up("z");
  level.tw.frame();
  EXPECT_FALSE(level.walker->prone);
  EXPECT_TRUE(level.walker->crouched);

  level.input->key_down("d");  // out from under the beam, then up
  level.tw.run_for(1.5);
  level.input->key_up("d");
  level.input->button_down("Jump");
  level.tw.frame();
  level.input->button_up("Jump");
  level.tw.frames(2);
  EXPECT_FALSE(level.walker->crouched);
  EXPECT_FLOAT_EQ(level.mover->height(), 2.0f);
  EXPECT_TRUE(level.walker->grounded());  // the jump press stood the player up, no jump
}

TEST(PlayerWalker, AWallBesideTheHeadLimitsTheLean) {
  KitLevel level;
  level.box("Wall", {-1.0f, 2, 0}, {1, 4, 4});  // surface at x = -0.5
  level.tw.frames(3);
  level.input->key_down("q");
  level.tw.run_for(0.6);
  // 0.5 m to the wall less 0.2 m for the head leaves 0.3 m of the 0.5 m lean.
  EXPECT_NEAR(level.walker->leanAmt, -0.6f, 0.02f);
  level.input->key_up("q");
  level.input->key_down("x");
  level.tw.run_for(0.6);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, 1.0f);  // nothing on the right
}

// Key names are parsed once, so a name changed in play must be read anew.
TEST(PlayerWalker, ALeanKeyRenamedInPlayTakesEffectAtOnce) {
  KitLevel level;
  level.tw.frames(3);
  level.input->key_down("q");
  level.tw.run_for(0.6);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, -1.0f);
  level.walker->leanLeftKey = "e";
  level.tw.run_for(0.6);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, 0.0f);  // "q", still held, no longer leans
  level.input->key_down("e");
  level.tw.run_for(0.6);
  EXPECT_FLOAT_EQ(level.walker->leanAmt, -1.0f);
}

TEST(PlayerWalker, ClimbsWhileOnALadderAndHoldsStillWithoutInput) {
  KitLevel level;
  level.box("Wall", {0, 5, 1.0f}, {4, 10, 1});  // in front: walking forwards presses against it
  level.trigger("Ladder", {0, 3, 0}, {2, 6, 1.2f}).object().add_component<game::LadderVolume>();
  level.tw.frames(3);
  level.input->key_down("w");
  level.tw.run_for(1.0);
  EXPECT_TRUE(level.walker->climbing());
  const float y = level.player->transform().position().y;
  EXPECT_GT(y, 1.0f + 2.0f);  // about 3 m/s once the axis is up
  level.input->key_up("w");
  level.tw.run_for(0.5);  // the axis eases back to 0
  const float held = level.player->transform().position().y;
  level.tw.run_for(0.5);
  EXPECT_NEAR(level.player->transform().position().y, held, 1e-3f);
}

TEST(PlayerWalker, EdgeClimbVolumePushesUpOnlyWhileSwitchedOnAndInside) {
  KitLevel level;
  BoxCollider& volume = level.trigger("EdgeClimb", {0, 1.5f, 0}, {2, 3, 2});
  volume.object().add_component<game::EdgeClimbVolume>();
  volume.set_enabled(false);
  level.tw.run_for(0.5);
  EXPECT_NEAR(level.feet().y, 0.0f, 0.05f);

  volume.set_enabled(true);  // what a level's edge-climb activator does
  level.tw.run_for(1.5);
  // Pushed up until the capsule leaves the top of the volume at 3 m; it bobs there (a player
  // walks on onto the ledge).
  EXPECT_NEAR(level.feet().y, 3.0f, 0.25f);
  volume.set_enabled(false);
  level.tw.run_for(1.5);
  EXPECT_NEAR(level.feet().y, 0.0f, 0.05f);
}

TEST(PlayerWalker, AVolumeSwitchedOffWhileInsideStopsActing) {
  KitLevel level;
  BoxCollider& ladder = level.trigger("Ladder", {0, 3, 0}, {2, 6, 2});
  ladder.object().add_component<game::LadderVolume>();
  level.tw.frames(3);
  EXPECT_TRUE(level.walker->climbing());
  ladder.set_enabled(false);  // no leave event comes for a disabled trigger
  EXPECT_FALSE(level.walker->climbing());
}

TEST(MouseLook, TurnsTheBodyAndPitchesTheCameraWithinLimits) {
  KitLevel level;
  level.tw.frames(2);
  level.input->move_pointer({30, 0});  // 3 axis units, 3 degrees each
  level.tw.frame();
  EXPECT_NEAR(level.look->yaw(), 9.0f, 1e-3f);
  EXPECT_NEAR(engine::angle_between(level.player->transform().forward(), {0, 0, 1}), 9.0f, 1e-2f);
  level.input->move_pointer({0, 10000});
  level.tw.frame();
  EXPECT_FLOAT_EQ(level.look->pitch(), 80.0f);
  EXPECT_GT(level.camera->transform().forward().y, 0.98f);  // looking up

  level.look->set_enabled(false);
  EXPECT_EQ(level.tw->service<Input>().cursor_lock(), CursorLock::None);
  level.input->move_pointer({30, 0});
  level.tw.frame();
  EXPECT_NEAR(level.look->yaw(), 9.0f, 1e-3f);
  level.look->set_enabled(true);
  EXPECT_EQ(level.tw->service<Input>().cursor_lock(), CursorLock::Locked);
}

TEST(PlayerWalker, RecordsTheDropTime) {
  KitLevel level;
  level.tw.run_until(1.0);
  level.walker->NoteDrop();
  EXPECT_NEAR(level.walker->dropTime, float(level.tw->time().time), 1e-6f);
}

}  // namespace
}  // namespace kit_test
