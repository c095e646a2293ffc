// The npc trace on a small level: a patrolling NPC's state and waypoints, the target it takes
// when hit (and why), and its death.
#include "game/npc/npc_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "game/kit/damage.h"
#include "npc_test_level.h"

using namespace npc_test;
using ::testing::Contains;
using ::testing::IsSubsetOf;

namespace {

// Returns copies of the texts, so a result taken earlier survives clearing the log. Searching
// backwards from position 0 can match only at the start, which makes rfind a prefix test.
std::vector<std::string> npc_lines(const testing_support::TestWorld& tw) {
  std::vector<std::string> out;
  for (const auto& l : tw.log.lines()) {
    if (l.level == engine::LogLevel::Trace && l.text.rfind("npc: ", 0) == 0) out.push_back(l.text);
  }
  return out;
}

TEST(NpcTrace, StatesWaypointsTargetsAndDeath) {
  // Trace lines of this kind are written only while such a scope is alive, so it is opened before
  // the world is built.
  engine::TraceScope scope(uint32_t(engine::TraceKind::Npc));
  testing_support::TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {8, 0, 0}});
  game::install_npc_trace(tw.world());
  Npc n = level->npc("Walker", {-3, 0, 0}, [&](game::AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.movement.walkSpeed = 3;
  });
  // At 3 m/s the 3 m to the first waypoint and the 8 m to the second take under 4 s, so 8 s leave
  // ample room.
  tw.run_for(8.0);
  const auto walking = npc_lines(tw);
  EXPECT_THAT(walking, Contains("npc: 'Walker' state patrolling"));
  EXPECT_THAT((std::vector<std::string>{"npc: 'Walker' waypoint 'Route/Route_wp0'", "npc: 'Walker' waypoint 'Route/Route_wp1'"}),
              IsSubsetOf(walking));

  // Clearing the log ensures that the target line found below was caused by the hit.
  tw.log.clear();
  game::DamageInfo hit;
  // A hit of 40 must leave the NPC alive to take a target; the later one of 1000 kills it.
  hit.damage = 40;
  hit.by_player = true;
  hit.attacker = level->player;
  n.receiver->apply_damage(hit);
  tw.frame();
  EXPECT_THAT(npc_lines(tw), Contains("npc: 'Walker' target '" + engine::object_path(*level->player) + "' (hit)"));

  tw.log.clear();
  hit.damage = 1000;
  n.receiver->apply_damage(hit);
  tw.frames(2);
  EXPECT_THAT(npc_lines(tw), Contains("npc: 'Walker' died"));
}

// The trace is installed just as above, but no TraceScope is opened, and the patrol then leaves no
// npc line.
TEST(NpcTrace, OffWritesNothing) {
  testing_support::TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {8, 0, 0}});
  game::install_npc_trace(tw.world());
  level->npc("Walker", {-3, 0, 0}, [&](game::AI& ai) { ai.patrol.waypointGroup = &route; });
  tw.run_for(3.0);
  EXPECT_TRUE(npc_lines(tw).empty());
}

}  // namespace
