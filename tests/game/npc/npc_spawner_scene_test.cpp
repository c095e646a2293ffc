// The NPC spawner and the move trigger. A spawned NPC gets its orders before it comes alive
// and runs exactly one spawn of its own.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/kit/move_trigger.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

// An NPC to copy from, inactive from the start.
Npc template_npc(Level& level) { return level.npc("Template", {30, 0, 30}, {}, false); }

}  // namespace

TEST(NpcSpawner, ASpawnedNpcGetsItsOrdersFirstAndRunsOneSpawn) {
  TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 5}, {0, 0, 12}, {6, 0, 12}});
  // This NPC patrols the same route as the spawned one will, so that its routines serve as the
  // yardstick for the count below.
  Npc scene = level->npc("SceneNpc", {-10, 0, 0}, [&](AI& ai) { ai.patrol.waypointGroup = &route; });
  Npc t = template_npc(*level);
  tw.run_for(1.0);
  // The count is taken after a second of running, when the scene NPC's own routines are already
  // included. The later difference then belongs to the spawned NPC alone.
  const int routines_before = tw->scheduler().live_count();

  SceneObject& spawner_object = tw.make("Spawner");
  spawner_object.transform().set_position({0, 0, 0});
  auto& spawner = spawner_object.add_component<game::NpcSpawner>();
  spawner.npcTemplate = t.object;
  spawner.waypointGroup = &route;
  spawner.firstWaypoint = 2;
  // Without this the spawner would also spawn by itself once the world runs, and the count of one
  // at the end would not hold.
  spawner.spawnOnStart = false;
  AI* ai = spawner.spawn_npc();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(ai->object().active_in_hierarchy());
  EXPECT_TRUE(ai->setup.spawned);
  EXPECT_EQ(ai->patrol.waypointGroup.get(), &route);
  EXPECT_EQ(ai->patrol.firstWaypoint, 2);
  EXPECT_FALSE(ai->patrol.walkOnPatrol);
  EXPECT_FALSE(ai->orders.standWatch);
  EXPECT_FALSE(ai->orders.huntPlayer);
  EXPECT_LT(flat_distance(ai->transform().position(), {0, 0, 0}), 0.1f);
  // No frame has run since spawn_npc, so the orders, the activation and the start of the spawn
  // routine all happen inside that call.
  EXPECT_TRUE(ai->routine_running("SpawnNPC"));
  tw.run_for(0.3);
  EXPECT_TRUE(ai->routine_running("Patrol"));
  // firstWaypoint counts from one: 2 selects waypoints()[1], the point at (0, 0, 12).
  EXPECT_EQ(ai->patrol.curWayPoint.get(), route.waypoints()[1].get());
  // One patrol, one footstep loop and one yaw loop, like the scene NPC's.
  EXPECT_EQ(tw->scheduler().live_count() - routines_before, 3);
  // A set-up that ran twice would leave more than these five audio sources on the object.
  EXPECT_EQ(ai->object().get_components<engine::AudioSource>().size(), 5u) << "one set-up";

  // Reaching a waypoint, a spawned NPC switches to walking.
  tw.run_for(4.0);
  // walkOnPatrol was false right after the spawn and turns true on arrival, so the NPC has covered
  // the 12 m to its first waypoint in the 4.3 s since then.
  EXPECT_TRUE(ai->patrol.walkOnPatrol);
  EXPECT_EQ(spawner.spawned_count(), 1);
  (void)scene;
}

TEST(NpcSpawner, HuntersAndFollowersAsConfiguredAndSpawnsBeforeTheFirstFrame) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, 25});
  Npc t = template_npc(*level);
  SceneObject& o = tw.make("Spawner");
  auto& spawner = o.add_component<game::NpcSpawner>();
  spawner.npcTemplate = t.object;
  spawner.huntPlayer = true;
  // spawnOnStart keeps its default here, and both spawns are done within half a second without a
  // call from the test.
  spawner.spawnCount = 2;
  tw.run_for(0.5);
  EXPECT_EQ(spawner.spawned_count(), 2);
  int hunters = 0;
  for (game::AI* ai : tw->find_components<game::AI>()) {
    // The spawned flag keeps NPCs that did not come from a spawner out of the count. A hunter must
    // also be attacking already and belong to faction 3.
    if (ai->setup.spawned && ai->orders.huntPlayer && ai->routine_running("AttackTarget") && ai->combat.factionNum == 3)
      ++hunters;
  }
  EXPECT_EQ(hunters, 2);

  SceneObject& f = tw.make("FollowSpawner");
  auto& followers = f.add_component<game::NpcSpawner>();
  followers.npcTemplate = t.object;
  // Both spawners copy the same template. A follower without huntPlayer shows that the hunters'
  // orders went to their copies and did not stay on the template.
  followers.followPlayer = true;
  followers.spawnOnStart = false;
  AI* follower = followers.spawn_npc();
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(follower->orders.followPlayer);
  EXPECT_FALSE(follower->orders.huntPlayer);
}

TEST(NpcSpawner, AMissingOrBrainlessTemplateSpawnsNothingAndSaysSo) {
  TestWorld tw;
  auto level = make_level(tw);
  SceneObject& o = tw.make("Spawner");
  auto& spawner = o.add_component<game::NpcSpawner>();
  spawner.spawnOnStart = false;
  EXPECT_EQ(spawner.spawn_npc(), nullptr);
  EXPECT_TRUE(tw.log.contains("NpcSpawner on 'Spawner': npcTemplate is not set; nothing is spawned"));
  SceneObject& crate = tw.make("Crate");
  // The crate is a valid object but has no AI component, which is the second way for a template to
  // be unusable.
  spawner.npcTemplate = &crate;
  EXPECT_EQ(spawner.spawn_npc(), nullptr);
  // Two failed spawns for two different reasons leave a single error in the log.
  EXPECT_EQ(tw.log.count_level(engine::LogLevel::Error), 1) << "logged once";
}

TEST(MoveTrigger, ThePlayerWalkingInSendsItsNpcsToTheDestinationOnce) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -20});
  Npc a = level->npc("A", {0, 0, 0});
  Npc b = level->npc("B", {3, 0, 0});
  SceneObject& volume = tw.make("Doorway");
  volume.transform().set_position({0, 1, -10});
  auto& box = volume.add_component<engine::BoxCollider>();
  // Centred at y = 1 with a height of 2, the box reaches from the floor to 2 m and covers z from
  // -11 to -9. The player starts outside at z = -20 and is later put into its middle.
  box.set_size({4, 2, 2});
  box.set_trigger(true);
  auto& trigger = volume.add_component<game::MoveTrigger>();
  SceneObject& point = tw.make("Point");
  point.transform().set_position({10, 0, 10});
  trigger.npcs = {a.ai, b.ai};
  trigger.destination = &point.transform();
  tw.run_for(0.5);
  EXPECT_FALSE(trigger.triggered);
  level->place_player({0, 0, -10});
  tw.run_for(0.1);
  EXPECT_TRUE(trigger.triggered);
  for (const Npc* n : {&a, &b}) {
    EXPECT_EQ(n->ai->movement.startPosition, Vec3(10, 0, 10));
    EXPECT_TRUE(n->ai->orders.orderedMove);
  }
  tw.run_for(6.0);
  EXPECT_LT(flat_distance(a.position(), {10, 0, 10}), 2.5f);
  // Moving the start position away from the destination serves as a marker: a second firing would
  // overwrite it with (10, 0, 10).
  a.ai->movement.startPosition = Vec3(0, 0, 0);
  level->place_player({0, 0, -20});
  // The world has to run between the two moves so that the player is seen outside the box before
  // it enters again.
  tw.run_for(0.1);
  level->place_player({0, 0, -10});
  tw.run_for(0.1);
  EXPECT_EQ(a.ai->movement.startPosition, Vec3(0, 0, 0)) << "once only";
}
