// Perception: shots heard through walls, a calm NPC blind to a player behind it, leaning
// round a corner, a friendly NPC ignoring the player, the blind second after spawning, dead
// targets, and a fighting NPC heard out of sight.
#include <gtest/gtest.h>

#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// A wall across z = -5 between an NPC at the origin and a player at z = -10.
void wall_behind(Level& l) { l.box("Wall", {-8, 0, -5.3f}, {8, 3, -4.7f}); }

// Past the NPC's first second of blindness after spawning, with a margin.
void past_blindness(TestWorld& tw, const Npc& n) { past_spawn(tw, n, 1.3); }

}  // namespace

// The wall and the player's place behind the NPC rule out sight, so an attack that starts here
// comes from hearing. Each failing case changes one thing about the first: the silencer, the
// recent drop or the distance.
TEST(AiPerception, AnUnsilencedShotIsHeardThroughAWallAndFromBehind) {
  struct Case {
    const char* what;
    bool silenced;
    bool just_dropped;  // the player dropped a carried object a second ago
    float player_z;
    bool heard;
  };
  const Case cases[] = {
      {"unsilenced, 10 m", false, false, -10, true},
      {"silenced", true, false, -10, false},
      {"right after a drop", false, true, -10, false},
      {"beyond the listen range", false, false, -31, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, c.player_z}, wall_behind);
    Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
    past_blindness(tw, n);
    ASSERT_FALSE(n.ai->perception.targetVisible) << "behind a wall and behind its back";
    // Set right before the shot, after the wait for the blindness to pass, so that the drop is
    // still one second old when the shot is fired.
    if (c.just_dropped) level->walker->dropTime = level->now() - 1;
    level->shoot(c.silenced);
    tw.run_for(0.35);
    EXPECT_EQ(n.ai->perception.heardPlayer, c.heard);
    EXPECT_EQ(n.ai->routine_running("AttackTarget"), c.heard);
    if (c.heard) {
      EXPECT_EQ(n.ai->perception.target.get(), &level->player->transform());
      // The timeout runs six seconds from the moment of hearing, which may lie up to 0.35 s back.
      // It can therefore be as low as now + 5.65, which the 0.4 tolerance covers.
      EXPECT_NEAR(n.ai->perception.timeout, level->now() + 6, 0.4f);
      EXPECT_EQ(n.ai->setup.WeaponBehaviorComponent.get(), level->weapon);
      tw.run_for(1.0);
      EXPECT_EQ(n.ai->movement.speedAmt, n.ai->movement.runSpeed) << "it runs to find the shooter";
      EXPECT_EQ(n.anim_state(), 2);
    }
  }
}

// Nothing stands between the two here, so what hides the player is its place behind the NPC.
// Sprinting or a recent hit on the NPC lifts that.
TEST(AiPerception, ACalmNpcDoesNotSeeAPlayerBehindItUnlessSprinting) {
  struct Case {
    const char* what;
    float player_z;
    bool sprinting;
    bool hit_recently;
    bool seen;
  };
  const Case cases[] = {
      {"behind, walking", -10, false, false, false},
      {"behind, sprinting", -10, true, false, true},
      {"behind, the NPC was just hit", -10, false, true, true},
      {"in front", 10, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, c.player_z});
    Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
    level->walker->sprintActive = c.sprinting;
    past_blindness(tw, n);
    // Stamped after the wait, because a hit recorded before it would already be more than a second
    // old.
    if (c.hit_recently) n.ai->combat.attackedTime = level->now();
    // Gathered over all 60 frames, since a single reading at the end would miss a sighting that
    // came and went.
    bool ever_seen = false;
    for (int i = 0; i < 60; ++i) {
      tw.frame();
      ever_seen |= n.ai->perception.targetVisible;
    }
    EXPECT_EQ(ever_seen, c.seen);
    EXPECT_EQ(n.ai->routine_running("AttackTarget"), c.seen);
    // Not being seen is different from having no target: the player stays the target while sight
    // of it counts as blocked, though this level has no wall.
    if (!c.seen) {
      EXPECT_TRUE(n.ai->perception.playerIsBehind);
      EXPECT_TRUE(n.ai->perception.sightBlocked);
      EXPECT_EQ(n.ai->perception.target.get(), &level->player->transform())
          << "the registry offers the player all the same";
    }
  }
}

TEST(AiPerception, AnAlertNpcTargetsTheLeanPointOfALeaningPlayerUntilTheLeanEnds) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 10});
  Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) {
    ai.combat.factionNum = 2;
    ai.combat.shootRange = 5;  // not shooting: this is about whom it looks at
  });
  past_blindness(tw, n);
  n.ai->combat.attackedTime = level->now();  // hit a moment ago
  // The lean is to the negative side, so its size has to count and not its sign.
  level->walker->leanAmt = -0.6f;
  tw.run_for(0.7);
  EXPECT_EQ(n.ai->perception.target.get(), &level->lean->transform());
  // The lean point is itself the spot to look at, so no height is added. Back on the player, the
  // height becomes a quarter of the player's.
  EXPECT_EQ(n.ai->perception.targetEyeHeight, 0.0f);
  EXPECT_TRUE(n.ai->perception.pursueTarget) << "seen at the lean point";
  EXPECT_TRUE(n.ai->perception.targetVisible);

  // Not quite zero on purpose: a small remaining lean has to count as ended.
  level->walker->leanAmt = 0.05f;
  tw.run_for(0.7);
  EXPECT_EQ(n.ai->perception.target.get(), &level->player->transform());
  EXPECT_EQ(n.ai->perception.targetEyeHeight, 0.25f * kPlayerHeight);
  EXPECT_FALSE(n.ai->perception.pursueTarget);
}

// Each distance takes away one condition of the lean test above: at 1.8 m the NPC is alert but the
// player is too near, at 10 m the player is far enough but the NPC is calm.
TEST(AiPerception, ACalmNpcIgnoresTheLeanAndAPlayerWithinTwoMetresIsSeenAtThePlayer) {
  for (float distance : {1.8f, 10.0f}) {
    SCOPED_TRACE(distance);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, distance});
    Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) {
      ai.combat.factionNum = 2;
      ai.combat.shootRange = 1;
    });
    level->walker->leanAmt = 1.0f;
    past_blindness(tw, n);
    if (distance < 2) n.ai->combat.attackedTime = level->now();
    tw.run_for(0.7);
    EXPECT_EQ(n.ai->perception.target.get(), &level->player->transform());
  }
}

TEST(AiPerception, AFriendlyNpcThePlayerNeverAttackedIgnoresThePlayerEntirely) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 5});
  Npc n = level->npc("Friend", {0, 0, 0});  // faction 1
  past_blindness(tw, n);
  level->walker->leanAmt = 1.0f;
  // The player stands 5 m in front, leans and fires an unsilenced shot, so both sight and hearing
  // are given something to react to.
  level->shoot();
  tw.run_for(1.0);
  EXPECT_FALSE(n.ai->perception.heardPlayer);
  EXPECT_FALSE(n.ai->perception.target);
  EXPECT_FALSE(n.ai->routine_running("AttackTarget"));

  // Once the player has attacked it, it perceives the player like a hostile NPC would.
  n.ai->combat.playerAttacked = true;
  // The target is filled in by hand, so this part tests sight alone and does not depend on the
  // player being offered as a target first.
  n.ai->perception.target = &level->player->transform();
  n.ai->perception.targetEyeHeight = 0.5f;
  level->walker->leanAmt = 0;
  tw.run_for(0.4);
  EXPECT_TRUE(n.ai->perception.targetVisible);
  EXPECT_TRUE(n.ai->routine_running("AttackTarget"));
}

TEST(AiPerception, AnNpcSeesNothingForASecondAfterSpawning) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 6});
  Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  tw.run_for(0.2);
  const float spawned = n.ai->setup.spawnTime;
  // Stays 0.05 s inside the blind second. The later look, at 1.4 s, leaves 0.4 s for the next
  // check of the target to come round.
  tw.run_until(double(spawned) + 0.95);
  EXPECT_FALSE(n.ai->perception.targetVisible);
  EXPECT_EQ(n.ai->perception.target.get(), &level->player->transform()) << "offered, not yet examined";
  tw.run_until(double(spawned) + 1.4);
  EXPECT_TRUE(n.ai->perception.targetVisible);
}

TEST(AiPerception, ADeadTargetIsDropped) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc a = level->npc("Red", {0, 0, 0}, [](AI& ai) {
    ai.combat.factionNum = 2;
    // With 8 m between them, a range of 1 m keeps the two from shooting each other before the test
    // disables one.
    ai.combat.shootRange = 1;
  });
  Npc b = level->npc("Blue", {0, 0, 8}, [](AI& ai) {
    ai.combat.factionNum = 1;
    ai.combat.shootRange = 1;
  });
  past_blindness(tw, a);
  ASSERT_EQ(a.ai->perception.TargetAIComponent.get(), b.ai);
  // The component still exists after this, so the reference to it does not become empty by itself;
  // CanSeeTarget has to notice that it is disabled.
  b.ai->set_enabled(false);  // as the damage receiver does on death
  // Set by hand so that its clearing can be seen. No frame runs before the checks, so what they
  // find is the work of the one call below.
  a.ai->perception.heardTarget = true;
  a.ai->CanSeeTarget();
  EXPECT_FALSE(a.ai->perception.target);
  EXPECT_FALSE(a.ai->perception.TargetAIComponent);
  EXPECT_FALSE(a.ai->perception.targetVisible);
  EXPECT_FALSE(a.ai->perception.heardTarget);
}

TEST(AiPerception, AFightingNpcOutOfSightIsHeardAndSearchedFor) {
  TestWorld tw;
  auto level = make_level(tw, {30, 0, 30}, wall_behind);
  Npc a = level->npc("Red", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  Npc b = level->npc("Blue", {0, 0, -10}, [](AI& ai) {
    ai.combat.factionNum = 1;
    // Blue takes no action of its own, so the attack time set below is the one sign that it is
    // fighting.
    ai.StopAI();
  });
  past_blindness(tw, a);
  ASSERT_EQ(a.ai->perception.TargetAIComponent.get(), b.ai);
  ASSERT_FALSE(a.ai->perception.heardTarget) << "not fighting: not heard";
  // Two seconds ahead, so Blue still counts as fighting when the result is read 0.35 s later.
  b.ai->combat.attackTime = level->now() + 2;
  tw.run_for(0.35);
  EXPECT_TRUE(a.ai->perception.heardTarget);
  EXPECT_NEAR(a.ai->perception.timeout, level->now() + 6, 0.4f);
  EXPECT_TRUE(a.ai->routine_running("AttackTarget"));
  tw.run_for(1.0);
  EXPECT_EQ(a.anim_state(), 2) << "running to search for it";
}
