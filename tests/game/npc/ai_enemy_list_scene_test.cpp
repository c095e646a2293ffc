// The level helpers around hit points: the enemy list that fires once all are dead, damage on
// command, and the low-hit-points event.
#include <gtest/gtest.h>

#include "game/npc/ai_apply_damage.h"
#include "game/npc/ai_enemy_list.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using testing_support::TestWorld;

TEST(AiEnemyList, FiresOnceTheFrameAfterTheLastEnemyIsGoneAndExaminesMovedEntriesNextFrame) {
  TestWorld tw;
  auto level = make_level(tw);
  std::vector<Npc> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(level->npc("E" + std::to_string(i), {float(i) * 3, 0, 0}));
  SceneObject& o = tw.make("Enemies");
  auto& list = o.add_component<game::AiEnemyList>();
  for (const Npc& e : enemies) list.CharacterDamageComponents.emplace_back(e.receiver);
  int fired = 0;
  list.OnDieAll.add_listener([&] { ++fired; });
  tw.frames(2);
  EXPECT_EQ(list.CharacterDamageComponents.size(), 3u);

  // The first two die together: entry 0 goes, entry 1 moves into its place and waits a frame.
  enemies[0].receiver->hitPoints = 0;
  enemies[1].receiver->hitPoints = -5;
  tw.frame();
  EXPECT_EQ(list.CharacterDamageComponents.size(), 2u);
  tw.frame();
  EXPECT_EQ(list.CharacterDamageComponents.size(), 1u);
  // The last one's object is destroyed outright.
  tw->destroy(*enemies[2].object);
  tw.frame();  // destroyed at the end of this frame
  EXPECT_EQ(fired, 0);
  tw.frame();  // the dead entry goes
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(list.CharacterDamageComponents.empty());
  tw.frame();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(list.DieInvoked);
  tw.frames(5);
  EXPECT_EQ(fired, 1) << "once only";
}

TEST(AiEnemyList, AnEmptyListFiresInItsFirstFrame) {
  TestWorld tw;
  SceneObject& o = tw.make("Enemies");
  auto& list = o.add_component<game::AiEnemyList>();
  int fired = 0;
  list.OnDieAll.add_listener([&] { ++fired; });
  tw.frame();
  EXPECT_EQ(fired, 1);
}

TEST(AIApplyDamage, DamagesEveryReceiverOfItsListFromNoOne) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc a = level->npc("A", {0, 0, 0}, [](game::AI& ai) { ai.combat.factionNum = 2; });
  Npc b = level->npc("B", {4, 0, 0}, [](game::AI& ai) { ai.combat.factionNum = 3; });
  tw.run_for(0.5);
  SceneObject& o = tw.make("Trap");
  auto& trap = o.add_component<game::AIApplyDamage>();
  EXPECT_EQ(trap.HitPoints, 100.0f);
  trap.CharacterDamageList = {a.receiver, nullptr, b.receiver};
  trap.HitPoints = 40;
  a.ai->perception.target = nullptr;
  trap.ChangeHitpoints();
  EXPECT_EQ(a.receiver->hitPoints, 60.0f);
  EXPECT_EQ(b.receiver->hitPoints, 60.0f);
  EXPECT_FALSE(a.ai->combat.damaged) << "no attacker: nobody is turned on";
  trap.HitPoints = 100;
  trap.ChangeHitpoints();
  EXPECT_TRUE(a.receiver->dead);
  EXPECT_TRUE(b.receiver->dead);
}

TEST(HitPointsEvent, FiresEveryFrameWhileTheHitPointsAreAtOrBelowTheThreshold) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc n = level->npc("Victim", {0, 0, 0});
  SceneObject& o = tw.make("Watcher");
  auto& watcher = o.add_component<game::HitPointsEvent>();
  EXPECT_EQ(watcher.HitPoints, 0.0f);
  EXPECT_TRUE(watcher.HitPointsInvoke.empty());
  watcher.CharacterDamageComponent = n.receiver;
  int fired = 0;
  watcher.HitPointsInvoke.add_listener([&] { ++fired; });
  tw.frames(3);
  EXPECT_EQ(fired, 0);
  n.receiver->hitPoints = 0;  // dead, with the default threshold of 0
  tw.frames(4);
  EXPECT_EQ(fired, 4);
  watcher.HitPoints = 50;
  n.receiver->hitPoints = 50;
  tw.frames(2);
  EXPECT_EQ(fired, 6);
}
