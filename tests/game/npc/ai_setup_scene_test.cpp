// The NPC's set-up on enable and before the first frame, its spawn, hunting, the first
// waypoint, factions, the one-shot animation flag, and a second enable of a scene NPC.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using engine::LogLevel;
using game::AI;
using testing_support::TestWorld;

namespace {

// Drives an NPC's brain through its start in a small test level. Enabling runs the set-up at once:
// it looks up the player's side and adds the audio sources. The first frame brings the registry
// and the agent, and the SpawnNPC routine takes over 0.1 s after the enable, ending in StandWatch,
// Patrol or AttackTarget. The tests therefore check some values straight after level->npc(), and
// others only after enough frames or seconds have run. Options are set in the callback given to
// level->npc(), so that the enable already sees them. Table-driven tests build a fresh world for
// each case.
std::vector<engine::AudioSource*> sources(const Npc& n) { return n.object->get_components<engine::AudioSource>(); }

}  // namespace

TEST(AiSetup, EnableFindsThePlayerSideAndAddsFiveSilent3dSources) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Guard", {0, 0, 0}, [](AI& ai) {
    ai.voice.footStepVol = 0.3f;
    ai.voice.vocalVol = 0.6f;
    ai.voice.standSndsDistance = 25;
    ai.voice.patrolSndsDistance = 35;
    // The clip's length matters here: with the clock at 0, two lengths of 1.5 s put jokePlaying at
    // -3.
    ai.voice.jokeFx = clip("joke", 1.5f);
    ai.perception.attackRange = 20;
  });
  AI& ai = *n.ai;
  EXPECT_EQ(ai.setup.myTransform.get(), &n.object->transform());
  EXPECT_EQ(ai.setup.upVec, Vec3(0, 1, 0));
  EXPECT_EQ(ai.combat.attackedTime, -16.0f);
  EXPECT_EQ(ai.orders.jokePlaying, -3.0f) << "two clip lengths in the past";
  EXPECT_EQ(ai.setup.playerObj.get(), level->player);
  EXPECT_EQ(ai.setup.playerTransform.get(), &level->player->transform());
  EXPECT_EQ(ai.setup.FPSWalker.get(), level->walker);
  EXPECT_EQ(ai.setup.PlayerWeaponsComponent.get(), level->weapons);
  EXPECT_EQ(ai.setup.NPCAttackComponent.get(), n.attack);
  EXPECT_EQ(ai.setup.CharacterDamageComponent.get(), n.receiver);
  EXPECT_EQ(ai.animation.AnimatorComponent.get(), n.animator);
  ASSERT_EQ(ai.setup.colliders.size(), 1u);
  EXPECT_EQ(ai.perception.searchMask, ai.perception.AiSearchMask);
  EXPECT_EQ(ai.perception.AiSearchMask.bits, 0xFFD02C01u) << "layers 0, 10, 11, 13, 20 and 22 to 31";
  EXPECT_EQ(ai.perception.attackRangeAmt, 20.0f);

  // The sources come back in the order the set-up added them, so the indices below pair each voice
  // with its source. The ASSERT on the size stops the test before an index could run past the end.
  const std::vector<engine::AudioSource*> s = sources(n);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(ai.voice.footstepsFx.get(), s[0]);
  EXPECT_EQ(ai.voice.vocalFx.get(), s[1]);
  EXPECT_EQ(ai.voice.vocalFxHit.get(), s[2]);
  EXPECT_EQ(ai.voice.vocalFxStand.get(), s[3]);
  EXPECT_EQ(ai.voice.vocalFxPatrol.get(), s[4]);
  // Only the footsteps take footStepVol; the other four share vocalVol.
  const float volumes[] = {0.3f, 0.6f, 0.6f, 0.6f, 0.6f};
  const float distances[] = {10, 40, 25, 25, 35};  // the hit voice uses the stand distance
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s[i]->volume, volumes[i]);
    EXPECT_EQ(s[i]->max_distance, distances[i]);
    EXPECT_EQ(s[i]->spatial_blend, 1.0f);
    EXPECT_EQ(s[i]->pitch, 1.0f);
    EXPECT_EQ(s[i]->doppler_level, 0.0f);
    EXPECT_EQ(s[i]->rolloff_mode, engine::AudioRolloff::Linear);
    EXPECT_TRUE(s[i]->bypass_effects && s[i]->bypass_listener_effects && s[i]->bypass_reverb_zones);
    EXPECT_FALSE(s[i]->play_on_awake);
    EXPECT_FALSE(s[i]->playing());
  }

  // Before the first frame: the registry, and the agent.
  EXPECT_FALSE(ai.setup.agent);
  tw.frame();
  EXPECT_EQ(ai.setup.NPCMgrObj.get(), &level->registry->object());
  EXPECT_EQ(ai.setup.NPCRegistryComponent.get(), level->registry);
  ASSERT_EQ(level->registry->npcs.size(), 1u);
  EXPECT_EQ(level->registry->npcs[0].get(), &ai);
  EXPECT_EQ(ai.setup.agent.get(), n.agent);
}

TEST(AiSetup, SpawnTakesTheAgentOnTheMeshAndStandsWatch) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Guard", {3, 0, 4}, [](AI& ai) {
    ai.movement.runSpeed = 4;
    ai.movement.walkSpeed = 1.5f;
    ai.combat.shootRange = 12;
    ai.combat.NewSRange = 2;
  });
  AI& ai = *n.ai;
  // SpawnNPC is already running before any frame. The checks then fall on both sides of its 0.1 s
  // wait: at 0.05 s nothing has been copied, at 0.15 s the routine has finished.
  EXPECT_TRUE(ai.routine_running("SpawnNPC"));
  tw.run_for(0.05);
  EXPECT_EQ(ai.movement.newRun, 0.0f) << "the copies are taken 0.1 s after the enable";
  tw.run_for(0.1);
  EXPECT_FALSE(ai.routine_running("SpawnNPC"));
  EXPECT_EQ(n.agent->acceleration, 60.0f);
  EXPECT_FALSE(n.agent->auto_traverse_links);
  // As bits, -1021 is the complement of 1020 (0x3FC), so areas 2 to 9 are barred and all others, 0
  // and 1 among them, are open.
  EXPECT_EQ(n.agent->area_mask(), -1021);
  EXPECT_EQ(ai.movement.newRun, 4.0f);
  EXPECT_EQ(ai.movement.newWalk, 1.5f);
  EXPECT_EQ(ai.combat.CurrentSRange, 12.0f);
  EXPECT_EQ(ai.combat.shootRangebackup, 12.0f);
  EXPECT_EQ(ai.combat.NewSRangeBackup, 2.0f);
  // The lower bound sits a little under 0.1 s, leaving room for float rounding in the clock.
  EXPECT_GT(ai.setup.spawnTime, 0.09f);
  EXPECT_TRUE(ai.routine_running("StandWatch"));
  EXPECT_TRUE(ai.routine_running("PlayFootSteps"));
  EXPECT_TRUE(ai.routine_running("UpdateModelYaw"));
  EXPECT_FALSE(ai.routine_running("Patrol"));
  EXPECT_LT(flat_distance(ai.movement.startPosition, {3, 0, 4}), 1e-4f) << "home is where it was enabled";
}

TEST(AiSetup, WithoutANavmeshTheNpcLogsOnceAndStaysIdle) {
  TestWorld tw;
  auto level = make_level(tw);
  // This spot is far from the level's navmesh, so the NPC cannot be placed on it.
  Npc n = level->npc("Lost", {100, 0, 100});
  tw.run_for(1.0);
  // An exact count after a whole second shows that the message is not repeated frame by frame.
  EXPECT_EQ(tw.log.count("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
                         "reposition NPC closer to navmesh."),
            1);
  // None of the routines may be left behind, not even SpawnNPC, which has to end rather than wait
  // for a mesh.
  for (const char* r : {"SpawnNPC", "StandWatch", "Patrol", "PlayFootSteps", "UpdateModelYaw"}) {
    EXPECT_FALSE(n.ai->routine_running(r)) << r;
  }
}

TEST(AiSetup, RandomSpawnChanceKeepsOrRemovesTheNpcBeforeItsFirstFrame) {
  struct Case {
    float chance;
    bool kept;
  };
  // Only the two ends of the range are used, because their outcome does not depend on the random
  // draw.
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.chance);
    TestWorld tw;
    auto level = make_level(tw);
    Npc n = level->npc("Maybe", {0, 0, 0}, [&](AI& ai) { ai.setup.randomSpawnChance = c.chance; });
    // The Ref goes empty when the component is destroyed, so it can still be asked after the NPC
    // is gone; the plain pointer n.ai would then dangle.
    engine::Ref<AI> ref(n.ai);
    tw.frames(2);
    EXPECT_EQ(bool(ref), c.kept);
    tw.frame();
    // The size alone would not show an empty entry standing in for the NPC, so each entry is
    // checked as well.
    for (const auto& entry : level->registry->npcs) EXPECT_TRUE(entry) << "no dead entry is left in the registry";
    EXPECT_EQ(level->registry->npcs.size(), c.kept ? 1u : 0u);
  }
}

TEST(AiSetup, ASecondEnableStopsEverythingAndSpawnsAgainFromWhereItStands) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Guard", {0, 0, 0});
  tw.run_for(0.5);
  ASSERT_TRUE(n.ai->routine_running("StandWatch"));
  // Disabling the component has to stop its routines at once, as no frame runs before they are
  // checked.
  n.ai->set_enabled(false);
  for (const char* r : {"StandWatch", "PlayFootSteps", "UpdateModelYaw"}) EXPECT_FALSE(n.ai->routine_running(r)) << r;
  // The NPC is moved while disabled, so that the new start position can only come from the second
  // enable.
  n.object->transform().set_position({6, 0, 2});
  n.ai->set_enabled(true);
  EXPECT_TRUE(n.ai->routine_running("SpawnNPC"));
  EXPECT_FALSE(n.ai->routine_running("StandWatch"));
  // No frame has passed since set_enabled(true), so the set-up ran inside that call: 5 sources
  // from the first enable and 5 from the second.
  EXPECT_EQ(sources(n).size(), 10u) << "each set-up adds five sources";
  tw.run_for(0.15);
  EXPECT_TRUE(n.ai->routine_running("StandWatch"));
  EXPECT_LT(flat_distance(n.ai->movement.startPosition, {6, 0, 2}), 1e-4f);
  tw.run_for(2.0);
  EXPECT_LT(flat_distance(n.position(), {6, 0, 2}), 0.1f) << "it watches its new home";
}

TEST(AiSetup, AHunterJoinsFactionThreeWithAnEndlessRangeAndGoesForThePlayer) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 35});
  // The two stand 70 m apart, well beyond the attack range of 10 set here; only the range of 2048
  // that replaces it covers the distance.
  Npc n = level->npc("Hunter", {0, 0, -35}, [](AI& ai) {
    ai.orders.huntPlayer = true;
    ai.combat.factionNum = 1;
    ai.perception.attackRange = 10;
  });
  tw.run_for(0.2);
  AI& ai = *n.ai;
  EXPECT_EQ(ai.combat.factionNum, 3);
  EXPECT_EQ(ai.perception.attackRange, 2048.0f);
  EXPECT_EQ(ai.perception.target.get(), &level->player->transform());
  EXPECT_EQ(ai.perception.targetEyeHeight, 0.25f * kPlayerHeight);
  EXPECT_TRUE(ai.setup.collisionState);
  // The flag alone would not prove that the two capsules pass through each other, so the physics
  // is asked too.
  EXPECT_TRUE(level->physics->collision_ignored(*n.object->get_component<engine::CapsuleCollider>(), *level->capsule));
  EXPECT_TRUE(ai.routine_running("AttackTarget"));
  EXPECT_FALSE(ai.routine_running("StandWatch"));
  const float start = flat_distance(n.position(), level->player_feet());
  tw.run_for(4.0);
  // Gaining 15 m in 4 s needs an average of at least 3.75 m/s towards the player, which standing
  // or drifting would not give.
  EXPECT_LT(flat_distance(n.position(), level->player_feet()), start - 15) << "it runs at the player from 70 m away";
  EXPECT_TRUE(ai.routine_running("AttackTarget")) << "a hunter never gives up";
}

TEST(AiSetup, TheFirstWaypointDecidesBetweenPatrolAndWatch) {
  struct Case {
    const char* what;
    // Counted from 1, unlike expected_waypoint: with three waypoints, 1 gives index 0 and 3 gives
    // index 2, while 0 and 4 name none.
    int32_t first;
    bool stand_watch;
    bool patrols;
    int expected_waypoint;  // index in the route, when it patrols
  };
  const Case cases[] = {
      {"first waypoint 1", 1, false, true, 0},
      {"first waypoint 3", 3, false, true, 2},
      {"standWatch ignores the route", 1, true, false, -1},
      {"waypoint 4 of 3 does not exist", 4, false, false, -1},
      {"waypoint 0 does not exist", 0, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw);
    game::WaypointGroup& route = level->route("Route", {{5, 0, 0}, {5, 0, 8}, {-5, 0, 8}});
    Npc n = level->npc("Guard", {0, 0, 0}, [&](AI& ai) {
      ai.patrol.waypointGroup = &route;
      ai.patrol.firstWaypoint = c.first;
      ai.orders.standWatch = c.stand_watch;
    });
    tw.run_for(0.2);
    EXPECT_EQ(n.ai->routine_running("Patrol"), c.patrols);
    // An NPC that cannot patrol falls back to standing watch, even when its waypoint does not
    // exist.
    EXPECT_EQ(n.ai->routine_running("StandWatch"), !c.patrols);
    if (c.patrols) {
      EXPECT_EQ(n.ai->patrol.curWayPoint.get(), route.waypoints()[size_t(c.expected_waypoint)].get());
      // On patrol the home position is the first waypoint, not the place where the NPC was
      // enabled.
      EXPECT_EQ(n.ai->movement.startPosition, route.waypoints()[size_t(c.expected_waypoint)]->position());
    }
    const bool logged = tw.log.contains_substring("does not exist");
    // Only a bad waypoint number is logged. The standWatch case names a waypoint that exists and
    // stays silent.
    EXPECT_EQ(logged, !c.patrols && !c.stand_watch);
  }
}

TEST(AiSetup, ChangeFactionDropsTheTargetAndTheNextSearchNoLongerOffersThePlayer) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 10});
  Npc n = level->npc("Turncoat", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  tw.run_for(1.5);
  ASSERT_EQ(n.ai->perception.target.get(), &level->player->transform());
  n.ai->ChangeFaction(1);
  EXPECT_FALSE(n.ai->perception.target);
  EXPECT_EQ(n.ai->combat.factionNum, 1);
  // The player is 10 m away and the search reaches 30 m, so it is the new faction, not the
  // distance, that leaves the target empty.
  level->registry->find_closest_target(*n.ai, n.position(), 30, 1);
  EXPECT_FALSE(n.ai->perception.target);
}

TEST(AiSetup, InitializeAnimSetsTheFlagOnceAndClearsItForGood) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Guard", {0, 0, 0});
  AI& ai = *n.ai;
  // Both flags are put back by hand, so the result does not depend on what the set-up did with
  // them.
  ai.animation.animInit = ai.animation.animInitialized = false;
  ai.InitializeAnim();
  EXPECT_TRUE(ai.animation.animInit);
  EXPECT_TRUE(ai.animation.animInitialized);
  // animInit is true for one call only, while animInitialized stays true and keeps later calls
  // from raising it again.
  for (int i = 0; i < 3; ++i) {
    ai.InitializeAnim();
    EXPECT_FALSE(ai.animation.animInit);
    EXPECT_TRUE(ai.animation.animInitialized);
  }
}

TEST(AiSetup, AnNpcWithoutAnAgentOrAPlayerLogsOnceAndStaysIdle) {
  TestWorld tw;
  auto level = make_level(tw);
  SceneObject& o = tw.make("NoAgent");
  // A bare object with only the brain on it, so the search for a NavAgent finds nothing.
  o.add_component<game::AI>();
  tw.run_for(0.5);
  EXPECT_EQ(tw.log.count("AI on 'NoAgent': no NavAgent on the NPC; it stays idle"), 1);
  EXPECT_FALSE(o.get_component<game::AI>()->routine_running("SpawnNPC"));

  // This has to come before level->npc(), because the enable inside that call already looks up the
  // player.
  level->camera->get_component<game::CameraControl>()->playerObj = nullptr;
  Npc n = level->npc("NoPlayer", {0, 0, 0});
  tw.run_for(0.5);
  EXPECT_EQ(tw.log.count("AI on 'NoPlayer': no player object (CameraControl.playerObj); the NPC stays idle"), 1);
  EXPECT_FALSE(n.ai->routine_running("SpawnNPC"));
  EXPECT_FALSE(n.ai->routine_running("StandWatch"));
}
