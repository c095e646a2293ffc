// The inspector's NPC panel: what it says of a selected NPC and what it draws in the world,
// and that it stays out of the way for any other object.
#include "game/npc/npc_inspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/viewer/viewer_hooks.h"
#include "npc_test_level.h"

using namespace npc_test;
using ::testing::Contains;

namespace {

TEST(NpcInspector, ShowsStateFactionTargetRouteAndRanges) {
  testing_support::TestWorld tw;
  auto level = make_level(tw);
  game::WaypointGroup& route = level->route("Route", {{0, 0, 0}, {8, 0, 0}});
  Npc n = level->npc("Walker", {-3, 0, 0}, [&](game::AI& ai) {
    ai.patrol.waypointGroup = &route;
    ai.perception.listenRange = 12;
  });
  game::install_npc_inspector(tw.world());
  tw.run_for(3.0);
  const auto& panels = engine::ViewerHooks::install(tw.world()).inspector_panels();
  ASSERT_EQ(panels.size(), 1u);
  engine::DebugDraw draw;
  panels[0].draw(tw.world(), *n.object, draw);
  std::vector<std::string> text;
  for (const auto& l : draw.panel()) text.push_back(l.text);
  EXPECT_THAT(text, Contains("state patrolling"));
  EXPECT_THAT(text, Contains("faction 1"));
  EXPECT_THAT(text, Contains("route Route"));
  EXPECT_THAT(text, Contains(::testing::HasSubstr("hearing 12.0 m")));
  EXPECT_GT(draw.lines().size(), 100u) << "the range circles and the line to the waypoint";

  engine::DebugDraw other;
  panels[0].draw(tw.world(), route.object(), other);
  EXPECT_TRUE(other.panel().empty());
  EXPECT_TRUE(other.lines().empty());
}

}  // namespace
