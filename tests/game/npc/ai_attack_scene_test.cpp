// The attack: the range and angle an attack starts within, the shot's timing, searching for
// 6 s after losing sight, alert and taunt lines, hit reactions with their wait, and two
// hostile factions fighting it out.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/math/quat.h"
#include "game/npc/ai_apply_damage.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// A closed room around (10, 0, 10), seen into by nobody outside.
void room(Level& l) {
  // The walls are 1 m thick and overlap at the corners, so there is no gap to see through. The
  // space inside runs from 6.5 to 13.5 in x and z, which puts a player at (10, 0, 10) 3.5 m from
  // each wall.
  l.box("RoomN", {6, 0, 13.5f}, {14, 3, 14.5f});
  l.box("RoomS", {6, 0, 5.5f}, {14, 3, 6.5f});
  l.box("RoomE", {13.5f, 0, 6}, {14.5f, 3, 14});
  l.box("RoomW", {5.5f, 0, 6}, {6.5f, 3, 14});
}

}  // namespace

// A stopped hostile NPC facing `yaw` degrees away from the player straight ahead of it (so it
// does not turn: the turn stops when the target lies exactly on an axis).
TEST(AiAttack, AnAttackStartsOnlyBelowShootRangeAndShootAngle) {
  struct Case {
    const char* what;
    float distance;
    float yaw;
    bool wide_angle;  // RangedAttackNewShootAngle
    bool attacks;
  };
  // Both limits are exclusive or close to it: 14.9 m fires and 15.0 m does not, 2.5 degrees fires
  // and 4 does not. The wide angle lets 60 degrees through but still refuses 100, so it is not a
  // shot in any direction.
  const Case cases[] = {
      {"14.9 m, straight ahead", 14.9f, 0, false, true},
      {"exactly 15 m", 15.0f, 0, false, false},
      {"2.5 degrees off", 8, 2.5f, false, true},
      {"4 degrees off", 8, 4, false, false},
      {"60 degrees off, wide angle", 8, 60, true, true},
      {"100 degrees off, wide angle", 8, 100, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    Npc n = level->npc("Shooter", {0, 0, 0}, [&](AI& ai) {
      ai.combat.factionNum = 2;
      ai.combat.RangedAttackNewShootAngle = c.wide_angle;
      // Stopped during set-up, so the NPC does not walk up to the player and change the distance
      // under test.
      ai.StopAI();
    });
    tw.run_for(0.2);
    n.object->transform().set_rotation(engine::euler(0, c.yaw, 0));
    // Read after the short run, so the distance counts from where the NPC really stands. That
    // matters for the 15.0 m case, which sits exactly on the limit.
    const Vec3 at = n.position();
    level->player->transform().set_position(at + Vec3(0, 0, c.distance));
    // Counted from the NPC's own spawn time, which gives each case the same four seconds to fire
    // or hold its fire.
    tw.run_until(double(n.ai->setup.spawnTime) + 4.0);
    // Holds for the cases without a shot too: the attack routine runs, so the missing shot comes
    // from range or angle and not from an unseen player.
    EXPECT_TRUE(n.ai->routine_running("AttackTarget")) << "it sees the player all along";
    EXPECT_EQ(n.attack->shots_fired() > 0, c.attacks);
    EXPECT_EQ(level->kit_player->hitPoints < 100, c.attacks);
    // Had it turned, the cases that are 4 and 100 degrees off would have drifted into the angle
    // and fired.
    EXPECT_NEAR(engine::euler_angles(n.object->transform().rotation()).y, c.yaw, 1e-3f) << "it did not turn";
  }
}

TEST(AiAttack, AShotWindsUpFiresAndRecoversAndCountsAsAnAttackForTwoSeconds) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 6});
  Npc n = level->npc("Shooter", {0, 0, 0}, [](AI& ai) {
    ai.combat.factionNum = 2;
    ai.StopAI();
  });
  past_spawn(tw, n);
  while (n.ai->combat.attackFinished && level->now() < 10) tw.frame();
  // The loop above also ends at 10 s without an attack; the check keeps the timing below from
  // starting on nothing.
  ASSERT_FALSE(n.ai->combat.attackFinished);
  // The first frame in which attackFinished is false counts as the start of the attack. No shot
  // has been fired yet, though the attack animation, state 3, is already on.
  const float start = level->now();
  EXPECT_EQ(n.anim_state(), 3);
  EXPECT_EQ(n.attack->shots_fired(), 0);
  while (n.attack->shots_fired() == 0) tw.frame();
  // Time is seen once a frame here, so the tolerance leaves room for a frame step.
  EXPECT_NEAR(level->now() - start, 0.35f, 0.02f) << "the wind-up";
  // attackTime lies ahead of the clock: a shot 0.35 s into the attack sets it to about 2.35 s
  // after the start.
  EXPECT_NEAR(n.ai->combat.attackTime, level->now() + 2, 1e-3f);
  while (!n.ai->combat.attackFinished) tw.frame();
  const float length = level->now() - start;
  // Wind-up and recovery together take 0.7 to 1.45 s. With 0.35 s of wind-up that leaves 0.35 to
  // 1.1 s after the shot.
  EXPECT_GE(length, 0.7f - 0.02f);
  EXPECT_LE(length, 1.45f + 0.02f);
  EXPECT_EQ(n.anim_state(), 0);
}

TEST(AiAttack, AfterLosingSightTheNpcSearchesForSixSecondsThenGivesUp) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 4}, room);
  Npc n = level->npc("Seeker", {0, 0, -4}, [](AI& ai) {
    ai.combat.factionNum = 2;
    // The player starts 8 m away and the range is 2 m, so the NPC has to run after it, and sight
    // is lost in the middle of a chase.
    ai.combat.shootRange = 2;
    ai.combat.NewSRange = 1;
    ai.movement.runSpeed = 3;
  });
  past_spawn(tw, n);
  while (!n.ai->perception.targetVisible && level->now() < 5) tw.frame();
  ASSERT_TRUE(n.ai->routine_running("AttackTarget"));
  level->place_player({10, 0, 10});  // into the closed room
  // Moved on with each frame that still has the player in sight, so the search time counts from
  // the last sighting and not from the moment the player was put in the room.
  float last_seen = level->now();
  while (level->now() < last_seen + 5.5f) {
    tw.frame();
    if (n.ai->perception.targetVisible) last_seen = level->now();
  }
  EXPECT_TRUE(n.ai->routine_running("AttackTarget")) << "still searching";
  // It searches at its run speed of 3, with animation state 2.
  EXPECT_EQ(n.ai->movement.speedAmt, 3.0f);
  EXPECT_EQ(n.anim_state(), 2);
  // 0.7 s past the six seconds. Giving up also clears the heard and alert flags and hands over to
  // StandWatch.
  tw.run_until(double(last_seen) + 6.7);
  EXPECT_FALSE(n.ai->routine_running("AttackTarget")) << "given up";
  EXPECT_FALSE(n.ai->perception.heardPlayer);
  EXPECT_FALSE(n.ai->voice.alertTaunt);
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
  tw.run_for(0.5);
  EXPECT_EQ(n.ai->movement.speedAmt, n.ai->movement.walkSpeed) << "and walks home";
}

TEST(AiAttack, AnAttackBeginsWithAnAlertAndTauntsOnlyAfterIt) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 8});
  auto alert = clip("alert");
  auto taunt = clip("taunt");
  Npc n = level->npc("Shouter", {0, 0, 0}, [&](AI& ai) {
    ai.combat.factionNum = 2;
    ai.StopAI();
    ai.voice.alertSnds = {alert};
    ai.voice.tauntSnds = {taunt};
    // A chance of 1 takes the luck out of the taunt, and the short delay lets it come well within
    // the frames watched below.
    ai.voice.tauntChance = 1;
    ai.voice.tauntDelay = 0.5f;
    // The two volumes differ so that the source's volume at the end tells which kind of line was
    // spoken last.
    ai.voice.alertVol = 0.9f;
    ai.voice.tauntVol = 0.4f;
  });
  past_spawn(tw, n);
  std::vector<std::shared_ptr<engine::AudioClip>> said;
  size_t seen = 0;
  for (int i = 0; i < 3 * 60; ++i) {
    tw.frame();
    const auto& shots = n.ai->voice.vocalFx->one_shots();
    // One-shots end after their clip; new ones are appended.
    if (shots.size() > seen) {
      for (size_t k = seen; k < shots.size(); ++k) said.push_back(shots[k].clip);
    }
    // Follows the list down as well as up. When a clip ends and the size drops from 1 to 0, the
    // next line at index 0 counts as new again.
    seen = shots.size();
  }
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], alert);
  EXPECT_EQ(said[1], taunt);
  EXPECT_TRUE(n.ai->voice.alertTaunt);
  EXPECT_EQ(n.ai->voice.vocalFx->volume, 0.4f) << "the last line was a taunt";
  EXPECT_EQ(n.ai->voice.vocalFx->max_distance, 40.0f);
}

TEST(AiAttack, AHitReactionHoldsTheNpcForItsWaitThenRestoresItsSpeedsAndRanges) {
  TestWorld tw;
  auto level = make_level(tw);
  auto cry = clip("ouch");
  Npc n = level->npc("Victim", {0, 0, 0}, [&](AI& ai) {
    ai.voice.HitSound = cry;
    ai.movement.runSpeed = 5;
    ai.movement.walkSpeed = 2;
    ai.combat.shootRange = 12;
    ai.combat.NewSRange = 4;
  });
  tw.run_for(0.5);
  SceneObject& source = tw.make("Trap");
  auto& trap = source.add_component<game::AIApplyDamage>();
  // The damage names no attacker, so the test sees the flinch alone, without the NPC turning on
  // somebody.
  trap.CharacterDamageList = {n.receiver};
  trap.HitPoints = 10;
  trap.ChangeHitpoints();
  AI& ai = *n.ai;
  EXPECT_EQ(n.receiver->hitPoints, 90.0f);
  EXPECT_EQ(ai.combat.attackedTime, level->now());
  EXPECT_FALSE(ai.combat.damaged) << "no attacker, so nobody to turn on";
  EXPECT_TRUE(n.animator->get_bool("Hit"));
  EXPECT_FALSE(n.animator->get_bool("IdleWalkRunAttack"));
  // The hold works by setting speeds and shoot angle to 0, blocking fire and stopping the agent.
  // All of these have to be undone at the end of the wait.
  EXPECT_EQ(ai.movement.runSpeed, 0.0f);
  EXPECT_EQ(ai.movement.walkSpeed, 0.0f);
  EXPECT_EQ(ai.combat.shootAngle, 0.0f);
  EXPECT_TRUE(n.attack->BlockFire);
  EXPECT_TRUE(n.agent->stopped());
  ASSERT_EQ(ai.voice.vocalFxHit->one_shots().size(), 1u);
  EXPECT_EQ(ai.voice.vocalFxHit->one_shots()[0].clip, cry);
  EXPECT_EQ(ai.voice.vocalFxHit->volume, 1.0f);
  EXPECT_TRUE(ai.routine_running("HitNo"));

  // A second hit during the receiver's wait is taken without a second reaction.
  tw.run_for(0.5);
  trap.ChangeHitpoints();
  // Damage and reaction are separate: the points still fall from 90 to 80, but no second cry is
  // added.
  EXPECT_EQ(n.receiver->hitPoints, 80.0f);
  EXPECT_EQ(ai.voice.vocalFxHit->one_shots().size(), 1u);

  // 0.5 + 0.55 = 1.05 s since the first hit. The second hit did not lengthen the wait, or the
  // speeds would still be 0.
  tw.run_for(0.55);  // 1 s after the hit
  EXPECT_EQ(ai.movement.runSpeed, 5.0f);
  EXPECT_EQ(ai.movement.walkSpeed, 2.0f);
  EXPECT_EQ(ai.combat.shootAngle, 3.0f);
  EXPECT_FALSE(n.attack->BlockFire);
  EXPECT_FALSE(n.animator->get_bool("Hit"));
  EXPECT_TRUE(n.animator->get_bool("IdleWalkRunAttack"));
  EXPECT_FALSE(n.agent->stopped());
  EXPECT_EQ(ai.combat.NewSRange, 12.0f) << "for a second the close range equals the normal one";
  // Now 2.05 s after the hit: the close range of 4 comes back a second later than the speeds.
  tw.run_for(1.0);
  EXPECT_EQ(ai.combat.NewSRange, 4.0f);
  EXPECT_EQ(ai.combat.shootRange, 12.0f);

  // The receiver's wait is over: the next hit flinches again.
  trap.ChangeHitpoints();
  EXPECT_TRUE(n.animator->get_bool("Hit"));
  EXPECT_EQ(ai.movement.runSpeed, 0.0f);
}

TEST(AiAttack, WithSeveralHitReactionsTheOneDrawnSetsTheWait) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0}, [&](AI& ai) {
    ai.combat.HaveMultipleHitReaction = true;
    ai.combat.HitStates = {0, 1, 2};
    ai.combat.HitWaitTimes = {0.4f, 1.2f, 2.0f};
  });
  tw.run_for(0.5);
  std::set<int> drawn;
  for (int round = 0; round < 12; ++round) {
    // Called directly and not through the receiver, whose own wait would swallow repeated hits.
    n.ai->HitReaction();
    const int state = n.animator->get_int("HitState");
    ASSERT_GE(state, 0);
    ASSERT_LE(state, 2);
    EXPECT_EQ(state, n.ai->combat.HitIndex);
    drawn.insert(state);
    const float wait = n.ai->combat.HitWaitTimes[size_t(state)];
    EXPECT_EQ(n.ai->combat.waitTime, wait);
    // Looks 0.1 s before and 0.1 s after the end of the wait: for 1.2 s the NPC is still held at
    // 1.1 and moves again at 1.3. Each round therefore starts from restored speeds.
    tw.run_for(double(wait) - 0.1);
    EXPECT_EQ(n.ai->movement.runSpeed, 0.0f);
    tw.run_for(0.2);
    EXPECT_EQ(n.ai->movement.runSpeed, n.ai->movement.newRun) << "restored after " << wait << " s";
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST(AiAttack, AHitStateWithoutAWaitKeepsTheCurrentWaitAndSaysSoOnce) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0}, [&](AI& ai) {
    ai.combat.HaveMultipleHitReaction = true;
    ai.combat.HitStates = {0, 1, 2, 3};
    ai.combat.HitWaitTimes = {0.5f};  // states 1 to 3 have no wait of their own
    ai.combat.waitTime = 1.25f;
  });
  tw.run_for(0.5);
  for (int i = 0; i < 10; ++i) {
    n.ai->HitReaction();
    const int state = n.ai->combat.HitIndex;
    // State 0 alone has an entry. Once it has been drawn the current wait is 0.5, and the states
    // without an entry keep that value from then on.
    if (state == 0) {
      EXPECT_EQ(n.ai->combat.waitTime, 0.5f);
    }
    // Longer than the longest possible wait, 1.25 s, so no reaction runs into the next.
    tw.run_for(1.4);
  }
  // States 1 to 3 can be drawn many times in the ten rounds, but the message comes once.
  EXPECT_EQ(tw.log.count_level(engine::LogLevel::Error), 1);
  EXPECT_TRUE(tw.log.contains_substring("HitWaitTimes has no entry for hit state"));
}

TEST(AiAttack, TwoHostileFactionsFightUntilOneFalls) {
  TestWorld tw;
  auto level = make_level(tw);
  // Hits do not block their fire, so neither can pin the other down with a first shot.
  Npc red = level->npc("Red", {0, 0, 0}, [](AI& ai) {
    ai.combat.factionNum = 2;
    ai.combat.BlockAttackOnHit = false;
  });
  // Off the line through the other one, so that both can turn (a target exactly on a world
  // axis stops the turn).
  Npc green = level->npc("Green", {2, 0, 12}, [](AI& ai) {
    ai.combat.factionNum = 3;
    ai.combat.BlockAttackOnHit = false;
  });
  bool red_targeted_green = false, green_targeted_red = false;
  // The time limit ends a fight that nobody wins; the assertion after the loop then reports it.
  while (!red.receiver->dead && !green.receiver->dead && level->now() < 90) {
    tw.frame();
    // Collected over the whole fight, because a target held in one frame may be gone by the last.
    red_targeted_green |= red.ai->perception.TargetAIComponent.get() == green.ai;
    green_targeted_red |= green.ai->perception.TargetAIComponent.get() == red.ai;
  }
  EXPECT_TRUE(red_targeted_green);
  EXPECT_TRUE(green_targeted_red);
  ASSERT_TRUE(red.receiver->dead || green.receiver->dead) << "one of them fell";
  EXPECT_LT(red.receiver->hitPoints, 100.0f);
  EXPECT_LT(green.receiver->hitPoints, 100.0f);
  // Either side may win, so the checks are written for the fallen and the survivor, whichever they
  // are.
  const Npc& fallen = red.receiver->dead ? red : green;
  const Npc& survivor = red.receiver->dead ? green : red;
  EXPECT_FALSE(fallen.ai->enabled());
  EXPECT_FALSE(fallen.ai->routine_running("StandWatch"));
  EXPECT_FALSE(fallen.agent->enabled());
  tw.run_for(1.0);
  EXPECT_FALSE(survivor.ai->perception.TargetAIComponent) << "a dead target is dropped";
  EXPECT_FALSE(survivor.receiver->dead);
  // Two NPCs were registered, so 1 means that the dead one has left the registry.
  EXPECT_EQ(level->registry->npcs.size(), 1u);
}
