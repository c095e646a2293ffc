// A level with a link of every kind across one gap: each NPC with the matching ability crosses
// its link with that kind's steps (the link's own flag, speed, hit immunity and cleared attack
// ranges while on it) and is back to its normal state on the far side.
#include <gtest/gtest.h>

#include "engine/nav/nav_area_volume.h"
#include "game/npc/npc_test_level.h"

using namespace npc_test;
using game::AI;
using testing_support::TestWorld;

namespace {

struct Kind {
  const char* area;
  std::function<void(AI&)> abilities;
  bool AI::Links::*exit_flag;
  float speed_on_link;    // the agent's speed while crossing
  bool immune;            // hit reactions off all the while it is on the link
  bool aim_blocked;       // shootAngle 0 all the while
  bool ranges_cleared;    // the attack ranges 0 at some point of the crossing
  bool traversal_off;     // automatic traversal is off again afterwards
  bool water_everywhere;  // a swim-only NPC moves in water alone
};

// Floors at x < 0 and x > 2; the link crosses from x = -1 to x = 3.
Level& gap_level(TestWorld& tw, std::unique_ptr<Level>& keep, const Kind& k) {
  keep = make_level(tw, {0, 0, -30}, [&](Level& l) {
    l.box("Near", {-20, -0.5f, -10}, {0, 0, 10});
    l.box("Far", {2, -0.5f, -10}, {22, 0, 10});
    if (k.water_everywhere) {
      SceneObject& water = l.tw.make("Water");
      auto& volume = water.add_component<engine::NavAreaVolume>();
      volume.center = {1, 0, 0};
      volume.size = {44, 2, 20};
      volume.area = *l.nav->area_index("Water");
    }
    l.link("Link", {-1, 0, 0}, {3, 0, 0}, k.area);
  }, false);
  return *keep;
}

}  // namespace

TEST(AiLinks, EveryLinkKindIsCrossedWithItsOwnSteps) {
  // Swimming with the controller swap has a test of its own (the locomotion tests).
  const Kind kinds[] = {
      {"Walkable", [](AI&) {}, &AI::Links::WalkLinkExit, 1.0f, false, false, false, true, false},
      {"Jump", [](AI& a) { a.links.JumpOnNavmeshlink = true; }, &AI::Links::JumpExit, 8.0f, true, true, true, true,
       false},
      {"JumpHuman", [](AI& a) { a.links.JumpHumanOnNavmeshlink = a.links.ClimbHumanOnNavmeshlink = true; },
       &AI::Links::JumpShortExit, 8.0f, true, true, true, true, false},
      {"Climb", [](AI& a) { a.links.ClimbOnNavmeshlink = true; }, &AI::Links::ClimbExit, 1.0f, true, true, true, true,
       false},
      {"ClimbHuman", [](AI& a) { a.links.ClimbHumanOnNavmeshlink = true; }, &AI::Links::ClimbHumanExit, 1.0f, true,
       true, true, true, false},
      // A native climb turns no traversal on or off itself: the walk step's "on" stays.
      {"ClimbNative", [](AI& a) { a.links.ClimbNativeOnNavmeshlink = true; }, &AI::Links::ClimbNativeExit, 1.0f, false,
       true, true, false, false},
      {"Air", [](AI& a) { a.links.FlyOnNavmeshlink = true; }, &AI::Links::FlyLinkExit, 1.0f, false, false, true, true,
       false},
      {"Water", [](AI& a) { a.links.SwimOnlyOnNavmeshlink = true; }, &AI::Links::SwimLinkExit, 1.0f, false, true, true,
       true, true},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.area);
    TestWorld tw;
    std::unique_ptr<Level> keep;
    Level& level = gap_level(tw, keep, k);
    game::WaypointGroup& route = level.route("Route", {{12, 0, 0}});
    Npc n = level.npc("Crosser", {-10, 0, 0}, [&](AI& ai) {
      ai.patrol.waypointGroup = &route;
      ai.patrol.walkOnPatrol = false;
      ai.movement.runSpeed = 4;
      ai.links.JumpAgentSpeedOnLink = 8;
      k.abilities(ai);
    });
    AI& ai = *n.ai;
    bool flagged = false, immune = true, aim_blocked = true, cleared = false;
    float fastest = 0;
    while (level.now() < 25 && !(flagged && !n.agent->on_link() && n.position().x > 2.5f)) {
      tw.frame();
      if (!n.agent->on_link()) continue;
      if (!(ai.links.*k.exit_flag)) continue;  // not yet taken by the link's entry step
      flagged = true;
      fastest = std::max(fastest, glm::length(n.agent->velocity()));
      immune &= !ai.combat.HitVoid;
      aim_blocked &= ai.combat.shootAngle == 0;
      cleared |= ai.combat.shootRange == 0 && ai.combat.NewSRange == 0 && ai.combat.CurrentSRange == 0;
    }
    ASSERT_TRUE(flagged) << "its link step took it";
    EXPECT_NEAR(fastest, k.speed_on_link, 0.05f);
    EXPECT_EQ(immune, k.immune);
    EXPECT_EQ(aim_blocked, k.aim_blocked);
    EXPECT_EQ(cleared, k.ranges_cleared);
    tw.run_for(0.4);  // the next travel step runs the exit steps
    EXPECT_FALSE(ai.links.*k.exit_flag);
    tw.run_for(1.2);  // and a jump's end comes JumpTimeOnLink after it began
    EXPECT_TRUE(ai.combat.HitVoid);
    EXPECT_EQ(ai.combat.shootRange, 15.0f);
    EXPECT_EQ(ai.combat.NewSRange, 3.0f);
    EXPECT_EQ(ai.combat.shootAngle, 3.0f);
    EXPECT_EQ(ai.movement.runSpeed, 4.0f);
    EXPECT_EQ(n.agent->auto_traverse_links, !k.traversal_off);
    tw.run_for(4.0);
    EXPECT_LT(flat_distance(n.position(), {12, 0, 0}), 2.5f) << "it goes on to its waypoint";
  }
}

TEST(AiLinks, AnNpcWithoutTheAbilityNeverTakesTheLink) {
  for (const char* area : {"Jump", "JumpHuman", "Climb", "ClimbHuman", "ClimbNative", "Air", "Water", "WaterGetOut"}) {
    SCOPED_TRACE(area);
    TestWorld tw;
    std::unique_ptr<Level> keep;
    const Kind k{area, {}, nullptr, 0, false, false, false, false, false};
    Level& level = gap_level(tw, keep, k);
    game::WaypointGroup& route = level.route("Route", {{12, 0, 0}});
    Npc n = level.npc("Walker", {-10, 0, 0}, [&](AI& ai) {
      ai.patrol.waypointGroup = &route;
      ai.patrol.walkOnPatrol = false;
    });
    bool ever_on_link = false;
    for (int i = 0; i < 8 * 60; ++i) {
      tw.frame();
      ever_on_link |= n.agent->on_link();
    }
    EXPECT_FALSE(ever_on_link);
    EXPECT_LT(n.position().x, 0.0f) << "it waits at the edge";
  }
}
