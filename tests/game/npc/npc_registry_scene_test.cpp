// The NPC registry: the factions, the closest-target search with its player ranges for a
// crouching or prone player and its ties, dead entries, and the group move order.
#include <gtest/gtest.h>

#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

// The table lists ordered pairs, so (1, 2) and (2, 1) are separate cases. Different factions among
// 1, 2 and 3 are hostile, equal ones are not, and the listed pairs with 0 or 4 are not hostile in
// either position.
TEST(NpcRegistry, FactionsAreHostileByTheTable) {
  struct Case {
    int32_t f, g;
    bool hostile;
  };
  const Case cases[] = {{1, 1, false}, {1, 2, true},  {1, 3, true},  {2, 1, true},  {2, 2, false},
                        {2, 3, true},  {3, 1, true},  {3, 2, true},  {3, 3, false}, {0, 1, false},
                        {4, 2, false}, {1, 4, false}, {2, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(game::factions_hostile(c.f, c.g), c.hostile) << c.f << " vs " << c.g;
  // Targeting the player is a separate rule from hostility between NPCs: 0 and 4 are hostile to no
  // NPC in the table, yet they target the player, and so does -1. Of the values tested only 1 does
  // not.
  for (int32_t f : {0, 2, 3, 4, -1}) EXPECT_TRUE(game::faction_targets_player(f)) << f;
  EXPECT_FALSE(game::faction_targets_player(1));
}

// The player at a distance in a posture: whether a faction-2 NPC with range 30 gets it offered.
TEST(NpcRegistry, ACrouchingOrProneUnheardPlayerIsOfferedOnlyWithinTheSneakRange) {
  struct Case {
    const char* what;
    float distance;
    bool crouched, prone, heard;
    bool offered;
  };
  // The pairs at 11.9 and 12.1 and at 8.9 and 9.1 straddle the two sneak limits by 0.1 m. The
  // heard case crouches at 20 m, well past the limit of 12, so only the hearing flag can let it
  // through.
  const Case cases[] = {
      {"standing at 29", 29, false, false, false, true},
      {"crouching at 11.9", 11.9f, true, false, false, true},  // 0.4 x 30 = 12
      {"crouching at 12.1", 12.1f, true, false, false, false},
      {"prone at 8.9", 8.9f, false, true, false, true},  // 0.4 x 0.75 x 30 = 9
      {"prone at 9.1", 9.1f, false, true, false, false},
      {"crouching at 20, heard", 20, true, false, true, true},
      {"standing at 30", 30, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    auto level = make_level(tw, {0, 0, c.distance});
    Npc n = level->npc("Searcher", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
    tw.frame();
    level->place_player({0, 0, c.distance});
    level->walker->crouched = c.crouched;
    level->walker->prone = c.prone;
    // These two are set after the frame, because the running NPC may have written them itself.
    // With the target cleared, the check below sees only what this one call does.
    n.ai->perception.heardPlayer = c.heard;
    n.ai->perception.target = nullptr;
    level->registry->find_closest_target(*n.ai, {0, 0, 0}, 30, 2);
    EXPECT_EQ(n.ai->perception.target.get() == &level->player->transform(), c.offered);
    if (c.offered) {
      EXPECT_EQ(n.ai->perception.targetEyeHeight, 0.5f);
      // An empty TargetAIComponent is what tells a player target from an NPC target, so both
      // fields have to be checked together.
      EXPECT_FALSE(n.ai->perception.TargetAIComponent);
    }
  }
}

TEST(NpcRegistry, TheNearestHostileWinsTheEarlierOnATieAndThePlayerOnlyWhenStrictlyNearer) {
  TestWorld tw;
  auto level = make_level(tw, {0, 0, -30});
  // For faction 2 the ally is the nearest at 2 m but on the same side, First and Second tie at 5 m
  // with hostile factions 1 and 3, and Far is hostile but loses at 20 m.
  Npc searcher = level->npc("Searcher", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  Npc ally = level->npc("Ally", {0, 0, 2}, [](AI& ai) { ai.combat.factionNum = 2; });  // not hostile
  Npc first = level->npc("First", {5, 0, 0}, [](AI& ai) { ai.combat.factionNum = 1; });
  Npc second = level->npc("Second", {-5, 0, 0}, [](AI& ai) { ai.combat.factionNum = 3; });
  Npc far = level->npc("Far", {0, 0, 20}, [](AI& ai) { ai.combat.factionNum = 1; });
  tw.frame();
  // Exact positions: the search reads them now.
  first.object->transform().set_position({5, 0, 0});
  // First and Second must both be exactly 5 m from the search point, or distance instead of list
  // order would decide the tie.
  second.object->transform().set_position({-5, 0, 0});
  ally.object->transform().set_position({0, 0, 2});
  far.object->transform().set_position({0, 0, 20});
  AI& ai = *searcher.ai;

  level->registry->find_closest_target(ai, {0, 0, 0}, 30, 2);
  EXPECT_EQ(ai.perception.TargetAIComponent.get(), first.ai) << "a tie keeps the earlier in the list";
  EXPECT_EQ(ai.perception.target.get(), &first.object->transform());
  EXPECT_EQ(ai.perception.targetEyeHeight, first.ai->perception.eyeHeight);
  // The remembered position is the target's position raised by its eye height: (5, 0, 0) becomes
  // (5, eyeHeight, 0).
  EXPECT_EQ(ai.perception.lastVisibleTargetPosition, Vec3(5, first.ai->perception.eyeHeight, 0));

  // The player exactly as near as the nearest hostile NPC does not win; strictly nearer does.
  level->player->transform().set_position({0, 0, -5});
  // The player's transform was set directly and not through place_player, which would raise it by
  // half the player's height. That makes its distance exactly 5 m, equal to First's.
  level->registry->find_closest_target(ai, {0, 0, 0}, 30, 2);
  EXPECT_EQ(ai.perception.TargetAIComponent.get(), first.ai);
  level->player->transform().set_position({0, 0, -4.9f});
  level->registry->find_closest_target(ai, {0, 0, 0}, 30, 2);
  EXPECT_EQ(ai.perception.target.get(), &level->player->transform());
  // Switching from an NPC to the player has to clear the NPC reference left by the previous
  // search, or the two fields would describe different targets.
  EXPECT_FALSE(ai.perception.TargetAIComponent);

  // Out of range: nothing changes.
  ai.perception.target = nullptr;
  // With range 4 the player at 4.9 m and First at 5 m are both too far, and the ally at 2 m is not
  // hostile. The target was cleared first, so a null afterwards means that the search wrote
  // nothing.
  level->registry->find_closest_target(ai, {0, 0, 0}, 4, 2);
  EXPECT_FALSE(ai.perception.target);

  // A hunter is offered the player but never an NPC.
  level->player->transform().set_position({0, 0, -29});
  ai.orders.huntPlayer = true;
  // The search is made for faction 3, to which the ally 2 m away is hostile, while the player
  // stands at 29 m, inside the range. The target was null before the call and stays null, so the
  // nearer NPC is not handed to the hunter.
  level->registry->find_closest_target(ai, {0, 0, 0}, 30, 3);
  EXPECT_FALSE(ai.perception.target);
  ai.orders.huntPlayer = false;

  // Faction 1 never targets the player, however near.
  level->player->transform().set_position({0, 0, -1});
  // Distances now count from (5, 0, 0): the searcher is 5 m away and the ally, also of faction 2,
  // about 5.39 m (the root of 25 + 4).
  level->registry->find_closest_target(*first.ai, {5, 0, 0}, 30, 1);
  EXPECT_EQ(first.ai->perception.TargetAIComponent.get(), searcher.ai) << "the faction-2 searcher, 5 m away";
}

TEST(NpcRegistry, DestroyedNpcsAreSkippedAndPruned) {
  TestWorld tw;
  auto level = make_level(tw);
  Npc searcher = level->npc("Searcher", {0, 0, 0}, [](AI& ai) { ai.combat.factionNum = 2; });
  // Gone stands nearer than Stays, 3 m against 8 m, so a destroyed entry still taking part in the
  // search would win it.
  Npc gone = level->npc("Gone", {3, 0, 0});
  Npc stays = level->npc("Stays", {8, 0, 0});
  tw.frame();
  ASSERT_EQ(level->registry->npcs.size(), 3u);
  tw->destroy(*gone.object);
  tw.frame();
  // The count drops from 3 to 2 within one frame of the destruction, and the search below then
  // runs on the pruned list.
  EXPECT_EQ(level->registry->npcs.size(), 2u);
  searcher.ai->perception.target = nullptr;
  level->registry->find_closest_target(*searcher.ai, {0, 0, 0}, 30, 2);
  EXPECT_EQ(searcher.ai->perception.TargetAIComponent.get(), stays.ai);
}

TEST(NpcRegistry, AGroupMoveSendsTheFollowersAndTheFirstOneSaysALine) {
  TestWorld tw;
  auto level = make_level(tw);
  auto line1 = clip("move1");
  auto line2 = clip("move2");
  // Everyone gets both lines, so an NPC that stays silent does so by the rule and not for want of
  // a clip.
  auto with_lines = [&](AI& ai) {
    ai.voice.moveToFx1 = line1;
    ai.voice.moveToFx2 = line2;
  };
  Npc follower = level->npc("Follower", {0, 0, 0}, [&](AI& ai) {
    with_lines(ai);
    ai.orders.followPlayer = true;
  });
  // This one does not follow the player; it is already under a move order, and that alone is
  // enough for a new group move to redirect it.
  Npc ordered = level->npc("Ordered", {2, 0, 0}, [&](AI& ai) {
    with_lines(ai);
    ai.orders.orderedMove = true;
  });
  // Leading the player overrides following here: the group order passes this NPC by although
  // followPlayer is set.
  Npc leader = level->npc("Leader", {4, 0, 0}, [&](AI& ai) {
    with_lines(ai);
    ai.orders.followPlayer = true;
    ai.orders.leadPlayer = true;
  });
  Npc idle = level->npc("Idle", {6, 0, 0}, with_lines);
  Npc enemy = level->npc("Other", {8, 0, 0}, [&](AI& ai) {
    with_lines(ai);
    ai.combat.factionNum = 4;  // not the player's side, and hostile to no NPC
    ai.orders.followPlayer = true;
  });
  tw.frame();
  const Vec3 point{10, 0, 10};
  level->registry->order_group_move(point);
  for (const Npc* n : {&follower, &ordered}) {
    // The order works by replacing startPosition with the destination. It also clears
    // followPlayer, so the NPC is no longer a follower once it has been sent.
    EXPECT_EQ(n->ai->movement.startPosition, point) << n->object->name();
    EXPECT_TRUE(n->ai->orders.orderedMove);
    EXPECT_FALSE(n->ai->orders.followPlayer);
  }
  for (const Npc* n : {&leader, &idle, &enemy}) EXPECT_NE(n->ai->movement.startPosition, point) << n->object->name();
  EXPECT_TRUE(leader.ai->orders.followPlayer);
  EXPECT_EQ(follower.ai->voice.vocalFx->one_shots().size(), 1u) << "the first one says it";
  EXPECT_EQ(ordered.ai->voice.vocalFx->one_shots().size(), 0u);
  const auto& said = follower.ai->voice.vocalFx->one_shots()[0].clip;
  // Either clip may be picked, and the pitch may lie anywhere from 0.94 to 1, so the test accepts
  // the whole range and not one fixed result.
  EXPECT_TRUE(said == line1 || said == line2);
  EXPECT_GE(follower.ai->voice.vocalFx->pitch, 0.94f);
  EXPECT_LE(follower.ai->voice.vocalFx->pitch, 1.0f);

  tw.run_for(8.0);
  // The way from (0, 0) to (10, 10) is about 14.1 m. Ending within 2.5 m of the point after 8 s
  // takes an average of at least 1.45 m/s.
  EXPECT_LT(flat_distance(follower.position(), point), 2.5f) << "they run there";
}
