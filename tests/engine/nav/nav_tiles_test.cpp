// Levels baked as tiles: a 2 km floor bakes, a path that crosses many tiles takes the route a
// single mesh takes, and links and area volumes that straddle tiles keep working.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/nav_area_volume.h"
#include "nav_test_level.h"

using namespace engine;
using nav_test::add_box;
using testing_support::TestWorld;

namespace {

float path_length(const std::vector<glm::vec3>& corners) {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
  return sum;
}

// A 2 km floor, cut by a wall from x = -900 to x = 300 along z = 0: from 50 m south of the wall
// to 50 m north of it the way goes round the wall's east end, five tiles of 64 m away. Cells of
// 1 m keep the bake short.
TEST(NavigationTiles, ATwoKilometreLevelBakesInTilesAndAPathAcrossThemGoesRoundTheFarEndOfAWall) {
  TestWorld tw;
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  nav.settings.cell_size = 1.0f;
  nav.settings.tile_size = 64.0f;
  nav.settings.log_timing = false;
  add_box(tw, "Floor", {-1000, -0.5f, -1000}, {1000, 0, 1000});
  add_box(tw, "Wall", {-900, 0, -0.5f}, {300, 3, 0.5f});
  ASSERT_TRUE(nav.bake());
  EXPECT_EQ(nav.tile_count(), 32 * 32) << "every 64 m tile of the floor holds mesh";

  const std::optional<std::vector<glm::vec3>> path = nav.path_corners({0, 0, -50}, {0, 0, 50}, 1.0f);
  ASSERT_TRUE(path.has_value());
  std::string corners;
  for (const glm::vec3& c : *path) corners += fmt::format(" ({:.2f} {:.2f} {:.2f})", c.x, c.y, c.z);
  SCOPED_TRACE("corners:" + corners);
  // The route: from the start round the wall's east end (kept an agent radius and a cell off)
  // to the goal. A* over the tiles' polygons may bend it at a tile's corner on the open floor,
  // which costs it under one per cent.
  auto near_corner = [&](glm::vec3 p) {
    for (const glm::vec3& c : *path) {
      if (glm::length(c - p) < 1.5f) return true;
    }
    return false;
  };
  EXPECT_NEAR(glm::length(path->front() - glm::vec3(0, 0, -50)), 0, 0.01f);
  EXPECT_NEAR(glm::length(path->back() - glm::vec3(0, 0, 50)), 0, 0.01f);
  EXPECT_TRUE(near_corner({301, 0, -1}));
  EXPECT_TRUE(near_corner({301, 0, 1}));
  for (const glm::vec3& c : *path) EXPECT_NEAR(c.y, 0, 0.05f);
  const float ideal = 2 * std::hypot(301.0f, 49.0f) + 2;
  EXPECT_GT(path_length(*path), ideal - 1.0f);
  EXPECT_LT(path_length(*path), ideal * 1.01f);

  // And south of the wall, across the level: A* over the tiles' polygons bends it at tile corners
  // (about 2 per cent over 2 km).
  const auto straight = nav.path_corners({-950, 0, -950}, {950, 0, -10}, 1.0f);
  ASSERT_TRUE(straight.has_value());
  EXPECT_LT(path_length(*straight), std::hypot(1900.0f, 940.0f) * 1.05f) << "across the whole level";
}

// The small test level cut into 5 m tiles: both links start on one tile and end on another, and
// the paths onto the platform and over the area strips are those of the single mesh.
TEST(NavigationTiles, LinksAndAreaVolumesAcrossTilesWorkAsOnOneMesh) {
  struct Result {
    int links = 0;
    float to_platform = 0;       // length of the path from the floor onto the platform
    float around_mud = 0;        // length of the path that must avoid the mud
    bool mud_reachable = false;  // the mud's middle, with a mask that leaves it out
  };
  auto run = [](float tile_size) {
    TestWorld tw;
    engine::register_nav_types();
    auto& settings = tw->add_service(std::make_unique<engine::ProjectSettings>());
    settings.nav_areas = engine::standard_nav_areas();
    auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
    nav.settings.tile_size = tile_size;
    add_box(tw, "Floor", {-10, -0.5f, -10}, {10, 0, 10});
    add_box(tw, "Platform", {4, 0, -3}, {8, nav_test::kTop, 3});
    nav_test::add_link(tw, "JumpLink", {2.5f, 0, -1.5f}, {5.0f, nav_test::kTop, -1.5f}, nav_test::kJump, false);
    nav_test::add_link(tw, "ClimbLink", {2.5f, 0, 1.5f}, {5.0f, nav_test::kTop, 1.5f}, nav_test::kClimb, true);
    // A band of area 5 from z = -9 to z = -6, x = -10 to 3, across the floor's tiles.
    SceneObject& mud = tw.make("Mud");
    mud.transform().set_position({-3.5f, 0, -7.5f});
    auto& band = mud.add_component<NavAreaVolume>();
    band.size = {13, 2, 3};
    band.area = 5;
    EXPECT_TRUE(nav.bake());
    Result r;
    r.links = nav.connected_link_count();
    const auto up = nav.path_corners(nav_test::kOnFloor, nav_test::kOnPlatform, 0.5f);
    if (up) r.to_platform = path_length(*up);
    const int32_t no_mud = kAllNavAreas & ~(1 << 5);
    const auto around = nav.path_corners({-6, 0, -5}, {-6, 0, -9.5f}, 0.5f, no_mud);
    if (around) r.around_mud = path_length(*around);
    r.mud_reachable = nav.nearest_point({-3.5f, 0, -7.5f}, 0.3f, no_mud).has_value();
    EXPECT_EQ(nav.tile_count(), tile_size > 0 ? 16 : 1);
    return r;
  };
  const Result single = run(0), tiled = run(5.0f);
  EXPECT_EQ(single.links, 2);
  EXPECT_EQ(tiled.links, 2);
  EXPECT_GT(single.to_platform, 0);
  EXPECT_NEAR(tiled.to_platform, single.to_platform, 0.3f);
  EXPECT_GT(single.around_mud, 10.0f) << "the way round the band is long";
  EXPECT_NEAR(tiled.around_mud, single.around_mud, 0.5f);
  EXPECT_FALSE(single.mud_reachable);
  EXPECT_FALSE(tiled.mud_reachable);
}

}  // namespace
