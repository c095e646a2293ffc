// Routines cut off before their end leave nothing behind: an NPC enabled again (or spawned
// again by ReenableAI) in the middle of a shot, a turn, a hit reaction or a jump moves, turns,
// attacks and jumps again afterwards. A hunter's new spawn replaces the presentation routines
// of the last one instead of doubling them.
#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "game/kit/npc_use.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// Enables the NPC again, either as a level script does (off and on) or through ReenableAI.
void enable_again(TestWorld& tw, const Npc& n, bool through_reenable) {
  // Both ways end with the NPC spawned again. Running 0.07 s lets the 0.05 s handed to the routine
  // pass, so the caller's checks come after the new spawn.
  if (through_reenable) {
    n.ai->start_routine(n.ai->ReenableAI(0.05f), "ReenableAI");
    tw.run_for(0.07);
  } else {
    // No frame runs between off and on, so checks made right after this see what the two calls did
    // themselves, not what a later update put right.
    n.ai->set_enabled(false);
    n.ai->set_enabled(true);
  }
}

}  // namespace

TEST(AiCutOff, ANpcEnabledAgainMidShotAttacksAgain) {
  for (bool through_reenable : {false, true}) {
    SCOPED_TRACE(through_reenable ? "ReenableAI" : "disable and enable");
    TestWorld tw;
    auto level = make_level(tw, {0, 0, 8});
    Npc n = level->npc("Shooter", {0, 0, 0}, [](AI& ai) {
      ai.combat.factionNum = 2;
      ai.StopAI();
    });
    // Time for the NPC to spawn, so that the loop below waits for an attack of a running NPC.
    tw.run_for(0.2);
    while (n.ai->combat.attackFinished && level->now() < 10) tw.frame();
    // The loop above also ends at the 10 s limit; this tells an attack under way from one that
    // never began.
    ASSERT_FALSE(n.ai->combat.attackFinished) << "mid-shot";
    // A value unlike CurrentSRange makes the comparison after the restart mean something: it
    // passes once shootRange has been set back.
    n.ai->combat.shootRange = 2;  // as changerange leaves it
    enable_again(tw, n, through_reenable);
    EXPECT_TRUE(n.ai->combat.attackFinished);
    EXPECT_EQ(n.anim_state(), 0);
    EXPECT_EQ(n.ai->combat.shootRange, n.ai->combat.CurrentSRange);
    // Counted after the restart, so the cut-off shot can't stand in for the new one the test waits
    // for.
    const int shots = n.attack->shots_fired();
    tw.run_for(4.0);
    EXPECT_GT(n.attack->shots_fired(), shots) << "it attacks again";
  }
}

TEST(AiCutOff, ANpcEnabledAgainMidTurnTurnsAgain) {
  TestWorld tw;
  auto level = make_level(tw, {6, 0, 6});
  Npc n = level->npc("Buddy", {0, 0, 0}, [](AI& ai) {
    ai.orders.followOnUse = true;
    ai.StopAI();
  });
  tw.run_for(1.5);
  game::command_npc_on_use(*n.object);
  tw.frames(3);
  // Three frames after the command the turn must still be under way, otherwise the restart below
  // would cut off nothing.
  ASSERT_TRUE(n.ai->movement.turning);
  n.ai->set_enabled(false);
  n.ai->set_enabled(true);
  EXPECT_FALSE(n.ai->movement.turning);
  EXPECT_FALSE(n.ai->movement.cancelRotate);
  tw.run_for(1.0);
  // The first turn may have left the NPC almost facing the player. From a yaw of 180 the player at
  // (6, 0, 6) is well off its heading, so the second command has a real turn to make.
  n.object->transform().set_rotation(engine::euler(0, 180, 0));
  game::command_npc_on_use(*n.object);
  EXPECT_TRUE(n.ai->movement.turning) << "a new turn starts";
  tw.run_for(2.1);
  // The height is dropped in the angle below, because the NPC turns about the vertical axis and a
  // difference in height would count as an error.
  const Vec3 to_player = level->player_feet() - n.position();
  EXPECT_LT(engine::angle_between(Vec3(to_player.x, 0, to_player.z), n.object->transform().forward()), 1.0f);
}

TEST(AiCutOff, ANpcEnabledAgainMidHitReactionRecoversAtOnceAndSpawnsWithItsRealSpeeds) {
  for (bool through_reenable : {false, true}) {
    SCOPED_TRACE(through_reenable ? "ReenableAI" : "disable and enable");
    TestWorld tw;
    auto level = make_level(tw);
    // Every value set here differs from the 0 that the reaction writes into the speeds, and the
    // two speeds and two ranges differ from each other, so a mixed-up restore would show.
    Npc n = level->npc("Victim", {0, 0, 0}, [](AI& ai) {
      ai.movement.runSpeed = 5;
      ai.movement.walkSpeed = 2;
      ai.combat.shootRange = 12;
      ai.combat.NewSRange = 4;
      ai.combat.waitTime = 3;
    });
    tw.run_for(0.5);
    n.ai->HitReaction();
    ASSERT_EQ(n.ai->movement.runSpeed, 0.0f);
    ASSERT_TRUE(n.attack->BlockFire);
    enable_again(tw, n, through_reenable);
    // With disable and enable no frame has passed since the reaction began, so these values come
    // from the cut-off itself and not from the reaction running to its end.
    EXPECT_EQ(n.ai->movement.runSpeed, 5.0f);
    EXPECT_EQ(n.ai->movement.walkSpeed, 2.0f);
    EXPECT_EQ(n.ai->combat.shootAngle, 3.0f);
    EXPECT_FALSE(n.attack->BlockFire);
    EXPECT_EQ(n.ai->combat.NewSRange, 4.0f) << "the range recovery is applied too";
    EXPECT_EQ(n.ai->combat.shootRange, 12.0f);
    EXPECT_FALSE(n.animator->get_bool("Hit"));
    tw.run_for(0.2);
    // newRun is taken from runSpeed at spawn, so the order matters: the speeds have to be back
    // before the new spawn copies them, or the NPC would keep a running speed of 0.
    EXPECT_EQ(n.ai->movement.newRun, 5.0f) << "the new spawn copied the restored speed, not 0";
    // From 8 m away it has to cover about 5.5 m to come within 2.5 m of its start, which an NPC
    // with its speeds stuck at 0 can't do.
    n.agent->warp({8, 0, 0});
    tw.run_for(3.0);
    EXPECT_LT(flat_distance(n.position(), n.ai->movement.startPosition), 2.5f) << "it moves again";
  }
}

TEST(AiCutOff, ARangeRecoveryCutOffIsAppliedAtOnce) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0}, [](AI& ai) {
    ai.combat.shootRange = 12;
    ai.combat.NewSRange = 4;
  });
  tw.run_for(0.5);
  // The reaction has two stages: the reaction itself, then the ShootRangeRecover routine that
  // brings NewSRange back. This test cuts off the second stage, the test before it the first.
  n.ai->HitReaction();
  tw.run_for(1.2);  // the reaction is over; the close range still equals the normal one
  ASSERT_TRUE(n.ai->routine_running("ShootRangeRecover"));
  ASSERT_EQ(n.ai->combat.NewSRange, 12.0f);
  // The NPC stays disabled here, so the range must come back from the cut-off alone, with no new
  // spawn to help: NewSRange goes from 12 to 4 within this call.
  n.ai->set_enabled(false);
  EXPECT_EQ(n.ai->combat.NewSRange, 4.0f);
  EXPECT_EQ(n.ai->combat.shootRange, 12.0f);
}

TEST(AiCutOff, ANpcEnabledAgainWhileWaitingToJumpJumpsAgain) {
  TestWorld tw;
  // The floors leave a gap from x = 0 to x = 5, so the waypoint at x = 15 can be reached by the
  // link alone. The player stands at z = -30, away from both floors.
  auto level = make_level(tw, {0, 0, -30}, [](Level& l) {
    l.box("FloorA", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("FloorB", {5, -0.5f, -10}, {25, 0, 10});
    l.link("GapLink", {-1, 0, 0}, {6, 0, 0}, "Jump");
  }, false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
  Npc n = level->npc("Jumper", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.JumpOnNavmeshlink = true;
    ai.links.JumpAgentSpeedOnLink = 8;
    ai.movement.runSpeed = 4;
    // A long wait before the jump leaves plenty of time to cut the NPC off while it still stands
    // at the link.
    ai.links.DelayForJump = 2;
  });
  while (!n.ai->links.BlockJumpNavmeshlink && level->now() < 10) tw.frame();
  ASSERT_TRUE(n.ai->routine_running("Jumping"));
  ASSERT_EQ(n.ai->movement.runSpeed, 0.0f);
  n.ai->set_enabled(false);
  // Checked between off and on, so the cut-off must release the jump's blocks and speeds without
  // the new spawn. A block left set would keep the next jump from starting.
  EXPECT_FALSE(n.ai->links.BlockJumpNavmeshlink);
  EXPECT_FALSE(n.ai->animation.BlockWalkAnim);
  EXPECT_TRUE(n.ai->combat.HitVoid);
  EXPECT_EQ(n.ai->movement.runSpeed, 4.0f);
  n.ai->set_enabled(true);
  // The new spawn puts it back on the mesh at the link's start; it walks up and jumps.
  bool jumped = false;
  // Both conditions are needed: being across without the Jump flag ever seen, or jumping without
  // landing past x = 5, keeps the loop going until the limit.
  while (level->now() < 25 && !(jumped && n.position().x > 5)) {
    tw.frame();
    // The flag is on for a part of the crossing, so it is gathered frame by frame; a single look
    // at the end would miss it.
    jumped |= n.animator->get_bool("Jump");
  }
  EXPECT_TRUE(jumped);
  EXPECT_GT(n.position().x, 5.0f) << "across";
}

TEST(AiCutOff, ANpcDisabledInMidAirIsNoLongerJumping) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30}, [](Level& l) {
    l.box("FloorA", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("FloorB", {5, -0.5f, -10}, {25, 0, 10});
    l.link("GapLink", {-1, 0, 0}, {6, 0, 0}, "Jump");
  }, false);
  game::WaypointGroup& route = level->route("Route", {{15, 0, 0}});
  Npc n = level->npc("Jumper", {-10, 0, 0}, [&](AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.links.JumpOnNavmeshlink = true;
    // At speed 2 the 7 m link takes 3.5 s, so 0.2 s into the jump the NPC has gone about 0.4 m and
    // is still on the link.
    ai.links.JumpAgentSpeedOnLink = 2;
    ai.links.JumpTimeOnLink = 3;
    ai.movement.runSpeed = 4;
  });
  while (!n.animator->get_bool("Jump") && level->now() < 10) tw.frame();
  tw.run_for(0.2);
  // In the air the routine to cut off is EndJumping; while the NPC waits at the link it is
  // Jumping, which the test above covers.
  ASSERT_TRUE(n.ai->routine_running("EndJumping"));
  n.ai->set_enabled(false);
  EXPECT_FALSE(n.ai->links.BlockJumpNavmeshlink);
  EXPECT_FALSE(n.ai->animation.BlockWalkAnim);
  EXPECT_TRUE(n.ai->combat.HitVoid);
  EXPECT_FALSE(n.animator->get_bool("Jump"));
  EXPECT_TRUE(n.animator->get_bool("IdleWalkRunAttack"));
  EXPECT_EQ(n.ai->movement.runSpeed, 4.0f);
  // The agent holds a speed of its own beside runSpeed, so both have to leave the jump speed of 2.
  EXPECT_EQ(n.agent->speed, 4.0f);
}

TEST(AiCutOff, AHuntersNewSpawnReplacesTheFootstepAndYawRoutines) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 30});
  // Idle and moving yaw are the same, so the yaw heads for 90 whether the NPC stands or walks when
  // it is measured.
  Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) {
    ai.set_idle_yaw(90);
    ai.set_moving_yaw(90);
  });
  tw.run_for(0.3);
  n.ai->set_yaw_amount(0);
  n.ai->orders.huntPlayer = true;  // the watch's next step spawns it again as a hunter
  tw.run_for(0.5);
  ASSERT_TRUE(n.ai->routine_running("AttackTarget"));
  const int live = tw->scheduler().live_count();
  // Starting again at 0 leaves room for the measurement: ten frames at 180 degrees a second give
  // 30, short of the target of 90. Two yaw routines side by side would give 60.
  n.ai->set_yaw_amount(0);
  tw.frames(10);
  EXPECT_NEAR(n.ai->yaw_amount(), 180.0f * 10 / 60, 0.01f) << "eased once per frame, not twice";
  n.ai->set_enabled(false);
  // Routines left over from the first spawn would end here too and make the drop larger than
  // three.
  EXPECT_EQ(tw->scheduler().live_count(), live - 3) << "attack, footsteps and yaw: one of each";
}
