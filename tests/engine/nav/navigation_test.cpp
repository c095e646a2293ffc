// The navmesh bake, nearest-point search, area look-ups and area masks.
#include "engine/nav/navigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "engine/io/temp_folder.h"
#include "engine/nav/nav_area_volume.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_loader.h"
#include "nav_test_level.h"

using namespace engine;
using nav_test::add_box;
using nav_test::add_link;
using testing_support::TestWorld;

namespace {

// Every line of a capture at one level, for failure messages.
std::string lines_at(const LogCapture& log, LogLevel level) {
  // Each matching line ends in a newline, and a log with none at that level gives an empty string,
  // so a failure message built from it just stays blank.
  std::string out;
  for (const LogLine& l : log.lines()) {
    if (l.level == level) out += l.text + "\n";
  }
  return out;
}

// One floor is baked per row. The first row has every condition met, and each later row breaks one
// of them, so a failing row points at the condition the gathering ignored.
TEST(NavigationBake, GathersOnlyEnabledNonTriggerNavigationGeometry) {
  struct Case {
    const char* what;
    bool navigation_static, enabled, trigger, object_active, expect_mesh;
  };
  const Case cases[] = {
      {"navigation geometry", true, true, false, true, true},
      {"not marked", false, true, false, true, false},
      {"disabled", true, false, false, true, false},
      {"trigger", true, true, true, true, false},
      {"inactive object", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world per row keeps the mesh and the log lines of one bake from satisfying the
    // checks of the next.
    TestWorld tw;
    auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
    SceneObject& floor = add_box(tw, "Floor", {-5, -0.5f, -5}, {5, 0, 5});
    auto& box = *floor.get_component<engine::BoxCollider>();
    // add_box has already marked the collider as navigation geometry, so the row's value must be
    // set after it, and before the bake reads the scene.
    box.navigation_static = c.navigation_static;
    box.set_trigger(c.trigger);
    box.set_enabled(c.enabled);
    floor.set_active(c.object_active);
    EXPECT_EQ(nav.bake(), c.expect_mesh);
    EXPECT_EQ(nav.has_mesh(), c.expect_mesh);
    // Without a mesh the query must return an empty result, so the same flag serves for the bake's
    // return value, for has_mesh and for the search.
    EXPECT_EQ(nav.nearest_point({0, 0, 0}, 1.0f).has_value(), c.expect_mesh);
    if (c.expect_mesh) {
      EXPECT_GT(nav.polygon_count(), 0);
      EXPECT_TRUE(tw.log.contains_substring("Navigation: baked ")) << lines_at(tw.log, LogLevel::Info);
      EXPECT_TRUE(tw.log.contains_substring(" ms")) << "the bake time is logged";
    } else {
      // A scene with nothing to gather makes bake() return false and log this line.
      EXPECT_TRUE(tw.log.contains("Navigation: no navigation geometry in the scene, so no navmesh"));
    }
  }
}

// A scene's bake runs when its objects exist but before they come alive: what the scene
// places active counts, what it places inactive (itself or through a parent) does not.
TEST(NavigationBake, ASceneIsBakedFromItsObjectsAsPlacedBeforeTheyComeAlive) {
  TestWorld tw;
  tw.settings();
  register_engine_modules();
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  // The floor's centre at y = -0.5 and its height of 1 put its top at y = 0. The far box is marked
  // and not itself inactive: only its parent 'off' is, so it tests that inactivity is inherited.
  // It would span x = 35..45, which is why the search below looks at x = 40.
  LoadedObjects loaded = load_scene_text(tw.world(), R"({"format": 1, "objects": [
    {"id": "floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [10, 1, 10], "navigation_static": true}]},
    {"id": "off", "active": false, "children": [{"id": "far", "position": [40, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [10, 1, 10], "navigation_static": true}]}]}]})",
                                         "test.json");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front().text();
  // Called by hand, between loading and run_creation, to bake at the moment when the objects exist
  // but have not come alive.
  nav.scene_objects_created(tw.world());
  EXPECT_TRUE(nav.has_mesh());
  EXPECT_TRUE(nav.nearest_point({0, 0, 0}, 1.0f).has_value());
  EXPECT_FALSE(nav.nearest_point({40, 0, 0}, 1.0f).has_value());
  // Comes after the checks on purpose: running it earlier would let the test pass with a bake that
  // needs live objects.
  tw->run_creation(loaded.objects);
}

TEST(NavigationBake, LevelLinksConnectAndTimingCanBeLeftOutOfTheLog) {
  TestWorld tw;
  nav_test::Level level = nav_test::make_level(tw);
  EXPECT_EQ(level.nav->connected_link_count(), 2) << lines_at(tw.log, LogLevel::Warning);
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 0);

  // The first bake logged its own lines, so the log is emptied to make sure the match below comes
  // from the second bake.
  tw.log.clear();
  level.nav->settings.log_timing = false;
  level.nav->bake();
  // With the timing off the whole line is predictable, so it is compared in full with contains,
  // where the timed bake is matched elsewhere by substring.
  EXPECT_TRUE(tw.log.contains("Navigation: baked " + std::to_string(level.nav->polygon_count()) +
                              " polygons and 2 of 2 links"))
      << lines_at(tw.log, LogLevel::Info);
}

// One bake takes four faults at once: a link end off the mesh, a link and a volume with an area
// past 15, and a broken triangle. Each must be reported without stopping the floor from baking.
TEST(NavigationBake, BadInputIsReportedWithItsSourceAndSkipped) {
  TestWorld tw;
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  add_box(tw, "Floor", {-5, -0.5f, -5}, {5, 0, 5});
  // The start lies on the floor, but the end is 6 m above it, where there is no surface to connect
  // to.
  add_link(tw, "LinkToNowhere", {0, 0, 0}, {0, 6, 3}, 0, true);
  add_link(tw, "LinkBadArea", {1, 0, 0}, {2, 0, 0}, 17, true);
  SceneObject& vol = tw.make("VolumeBadArea");
  // Areas run from 0 to 15, so 16 is the first index out of range.
  vol.add_component<NavAreaVolume>().area = 16;

  // The input is gathered here, not inside bake(), so that a broken triangle can be appended to it
  // before baking.
  NavBakeInput input = gather_bake_input(tw.world());
  input.indices.insert(input.indices.end(), {0, 1, 999});  // a triangle pointing past the vertices
  EXPECT_TRUE(nav.bake(input)) << "good geometry still bakes";
  EXPECT_TRUE(tw.log.contains_substring("the link on 'LinkToNowhere' does not reach the navmesh at its end"))
      << lines_at(tw.log, LogLevel::Warning);
  EXPECT_TRUE(tw.log.contains_substring("the link on 'LinkBadArea' has area 17"));
  EXPECT_TRUE(tw.log.contains_substring("the area volume on 'VolumeBadArea' has area 16"));
  EXPECT_TRUE(tw.log.contains_substring("1 triangles skipped"));
  // Neither link may count as connected: one misses the mesh, the other has a bad area.
  EXPECT_EQ(nav.connected_link_count(), 0);

  tw.log.clear();
  // The same input baked a moment ago, so the failure can only come from the cell size.
  nav.settings.cell_size = 0;
  EXPECT_FALSE(nav.bake(input));
  EXPECT_TRUE(tw.log.contains_substring("invalid bake settings (cell size 0"));
}

TEST(NavigationBake, GeometryTooLargeForItsCellsNamesTheProjectSettingThatSetsThem) {
  TestWorld tw;
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  // Tiles take a plain far larger than one mesh holds, but not one of 40000 x 40000 cells.
  nav.settings.cell_size = 0.02f;
  // The plain is 800 m on a side: 800 / 0.02 = 40000 cells each way, 1.6 billion in all, above the
  // limit of 1073741824 named in the message.
  add_box(tw, "Plain", {-400, -0.5f, -400}, {400, 0, 400});
  EXPECT_FALSE(nav.bake());
  EXPECT_TRUE(tw.log.contains_substring("cells of 0.02 m, more than 1073741824 cells; raise navigation.cell_size in "
                                        "project.json; nothing baked"))
      << lines_at(tw.log, LogLevel::Error);
}

TEST(NavigationBake, TheCellAndTileSizesComeFromTheProjectWithinTheirLimits) {
  struct Case {
    const char* navigation;  // the project's "navigation" entry, or empty
    float cell_size;         // what the bake then uses
    const char* problem;     // or the problem named
    float tile_size = 0;     // and the tile size it uses
  };
  // A row with an empty problem must install and give the sizes listed; without an entry these are
  // the defaults, 0.15 and 0. In a row with a problem the cell size of 0 is a filler that is not
  // compared.
  const Case cases[] = {
      {"", 0.15f, ""},
      {R"({"cell_size": 0.3})", 0.3f, ""},
      {R"({"cell_size": 0.3, "tile_size": 48})", 0.3f, "", 48},
      {R"({"tile_size": -1})", 0, "project.json:/navigation/tile_size: value -1 is outside its limits [0, 1000]"},
      {R"({"cell_size": 0.01})", 0, "project.json:/navigation/cell_size: value 0.01 is outside its limits [0.02, 1]"},
      {R"({"cell_size": "fine"})", 0, "project.json:/navigation/cell_size: expected a number"},
      {R"({"cellsize": 0.3})", 0, "project.json:/navigation/cellsize: unknown key 'cellsize'"},
      {"0.3", 0, R"(project.json:/navigation: expected {"cell_size": metres})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.navigation);
    engine::testing::TempFolder content;
    std::filesystem::create_directories(content / "scenes");
    engine::testing::write_text(content / "scenes/A.json", R"({"format": 1, "objects": []})");
    // The entry is spliced in after the build list with its own leading comma, so an empty row
    // leaves the key out altogether and tests the defaults.
    const std::string navigation = *c.navigation ? std::string(R"(, "navigation": )") + c.navigation : "";
    engine::testing::write_text(content / "project.json", R"({"format": 1, "build_list": ["A"])" + navigation + "}");
    World world;
    EngineOptions options;
    options.content_dir = content.path().string();
    options.data_dir = (content / "data").string();
    LoadErrors errors;
    const bool installed = install_engine(world, options, errors);
    if (*c.problem) {
      EXPECT_FALSE(installed);
      // Exactly one error: a bad value must not set off further ones. ASSERT also guards the
      // errors[0] below.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].text(), c.problem);
    } else {
      ASSERT_TRUE(installed) << (errors.empty() ? "" : errors[0].text());
      EXPECT_FLOAT_EQ(world.service<Navigation>().settings.cell_size, c.cell_size);
      EXPECT_FLOAT_EQ(world.service<Navigation>().settings.tile_size, c.tile_size);
    }
  }
}

TEST(NavigationNearestPoint, FindsTheMeshWithinItsRadiusAndNothingBeyond) {
  TestWorld tw;
  nav_test::Level level = nav_test::make_level(tw);
  const Navigation& nav = *level.nav;

  struct Case {
    glm::vec3 point;
    float radius;
    bool found;
    glm::vec3 expect;  // when found
    float across = 0.05f;  // horizontal tolerance
  };
  // The floor's mesh ends about one agent radius short of its 10 m edge, on the grid of cells.
  const Case cases[] = {
      {{0, 0.5f, 0}, 1.0f, true, {0, 0, 0}},  // above the floor
      {{0, 3.0f, 0}, 1.0f, false, {}},        // too high above it
      {{0, 3.0f, 0}, 3.5f, true, {0, 0, 0}},
      {{12, 0, 0}, 1.0f, false, {}},          // beyond the floor's edge
      {{12, 0, 0}, 3.0f, true, {9.4f, 0, 0}, 0.25f},
      {{6, 2.3f, 0}, 0.5f, true, {6, 2, 0}},  // on the platform
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << c.point.x << " " << c.point.y << " " << c.point.z << " radius "
                                    << c.radius);
    const std::optional<glm::vec3> p = nav.nearest_point(c.point, c.radius);
    ASSERT_EQ(p.has_value(), c.found);
    // A row that expects nothing has passed by now, and there is no point to compare.
    if (!p) continue;
    // The radius bounds the distance in all three axes. From (12, 0, 0) the mesh edge near x = 9.4
    // is about 2.6 m away: outside a radius of 1, inside one of 3.
    EXPECT_LE(glm::length(*p - c.point), c.radius);
    EXPECT_NEAR(p->x, c.expect.x, c.across);
    EXPECT_NEAR(p->y, c.expect.y, 0.05f) << "on the surface";
    EXPECT_NEAR(p->z, c.expect.z, c.across);
  }
}

TEST(NavigationAreas, NamesComeFromTheProjectSettingsAndUnknownNamesWarnOnce) {
  TestWorld tw;
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  // No project settings yet: the standard set-up.
  EXPECT_EQ(nav.area_index("Jump"), 2);
  // Added after the first look-up and with no bake in between, so the names must be read from the
  // settings as they now stand.
  auto& settings = tw->add_service(std::make_unique<ProjectSettings>());
  settings.nav_areas = {{0, "Walkable", 1}, {3, "Mud", 4}, {20, "TooHigh", 1}};
  EXPECT_EQ(nav.area_index("Walkable"), 0);
  EXPECT_EQ(nav.area_index("Mud"), 3);
  EXPECT_FLOAT_EQ(nav.area_cost(3), 4);
  // Area 9 is not in the list, and an unlisted area costs 1.
  EXPECT_FLOAT_EQ(nav.area_cost(9), 1);
  EXPECT_TRUE(tw.log.contains_substring("navigation area 'TooHigh' has index 20"));
  EXPECT_EQ(nav.area_index("TooHigh"), std::nullopt);
  EXPECT_EQ(nav.area_index("Jump"), std::nullopt);
  // Repeated on purpose: the second failed look-up must not add a second warning, as the count
  // below checks.
  EXPECT_EQ(nav.area_index("Jump"), std::nullopt);
  EXPECT_EQ(tw.log.count("Navigation: no navigation area is named 'Jump'"), 1);
}

// The area masks the NPCs use, each with exactly the areas it must admit. Areas 0..15 are
// checked on a baked floor of sixteen strips, one per area, so the Detour filter is what answers.
TEST(NavigationAreas, MaskTableAdmitsExactlyTheListedAreas) {
  // The areas that -1021 admits: its bits 2 to 9 are clear and all others set, which leaves 0, 1
  // and 10 to 31. Most rows add a few areas to these; -1017, for instance, is 4 more, which sets
  // bit 2.
  std::set<int> base{0, 1};
  for (int a = 10; a < 32; ++a) base.insert(a);
  auto with = [&](std::initializer_list<int> extra) {
    std::set<int> s = base;
    s.insert(extra);
    return s;
  };
  struct Row {
    int32_t mask;
    std::set<int> admitted;
  };
  const Row rows[] = {
      {-1021, base},           {-1017, with({2})},    {-953, with({2, 6})},      {-1001, with({2, 4})},
      {-981, with({3, 5})},    {-989, with({5})},     {-957, with({6})},         {-893, with({7})},
      {-249, with({2, 8, 9})}, {-233, with({2, 4, 8, 9})}, {256, {8}},
  };

  TestWorld tw;
  auto& nav = tw->add_service(std::make_unique<Navigation>(tw.world()));
  constexpr float kStrip = 1.5f;
  NavBakeInput input;
  // The floor is 16 * 1.5 = 24 m long and 4 m deep. The index order makes both triangles face up;
  // reversed, they would face down and not count as ground.
  input.add_triangles({{0, 0, 0}, {16 * kStrip, 0, 0}, {16 * kStrip, 0, 4}, {0, 0, 4}}, {0, 2, 1, 0, 3, 2});
  for (int a = 0; a < kNavAreaCount; ++a) {
    NavBakeVolume v;
    // The bits of i choose the corner: bit 0 the strip's near or far x, bit 1 the bottom or top,
    // bit 2 the z end. For a = 3 and i = 5 that is (6, -1, 4). The box reaches 1 m above and below
    // the floor, so the surface lies well inside it.
    for (int i = 0; i < 8; ++i) {
      v.corners[i] = {(a + (i & 1)) * kStrip, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 4.0f : 0.0f};
    }
    v.area = a;
    v.source = "strip";
    input.volumes.push_back(v);
  }
  ASSERT_TRUE(nav.bake(input));

  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "mask " << r.mask);
    // The mask test itself covers all 32 bits; the mesh can only be asked about the areas it can
    // hold, hence the shorter loop after this one.
    for (int a = 0; a < 32; ++a) {
      EXPECT_EQ(nav_mask_admits(r.mask, a), r.admitted.count(a) == 1) << "area " << a;
    }
    for (int a = 0; a < kNavAreaCount; ++a) {
      // The strip's middle is 0.75 m from its neighbours, so a radius of 0.3 cannot reach them,
      // and a hit must come from area a itself. For a = 3 the centre is x = 5.25, in the strip
      // from 4.5 to 6.
      const glm::vec3 strip_centre((a + 0.5f) * kStrip, 0, 2);
      EXPECT_EQ(nav.nearest_point(strip_centre, 0.3f, r.mask).has_value(), r.admitted.count(a) == 1)
          << "area " << a << " on the mesh";
    }
  }
}

}  // namespace
