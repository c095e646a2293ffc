// The debug overlay's drawing helpers.
#include "engine/viewer/debug_draw.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;

TEST(DebugDraw, CirclesAndSpheresLieOnTheirRadius) {
  DebugDraw d;
  d.circle({1, 2, 3}, 4, DebugDraw::kWhite, 12);
  ASSERT_EQ(d.lines().size(), 12u);
  for (const auto& l : d.lines()) {
    EXPECT_NEAR(glm::length(l.a - glm::vec3(1, 2, 3)), 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(l.a.y, 2.0f);  // flat on the ground plane
  }
  EXPECT_NEAR(glm::length(d.lines().back().b - d.lines().front().a), 0.0f, 1e-4f);  // closed

  d.clear();
  d.circle({0, 0, 0}, 1, DebugDraw::kWhite, 1);  // clamped to a triangle
  EXPECT_EQ(d.lines().size(), 3u);
  d.clear();
  d.wire_sphere({0, 0, 0}, 2);
  EXPECT_EQ(d.lines().size(), 96u);
  for (const auto& l : d.lines()) EXPECT_NEAR(glm::length(l.b), 2.0f, 1e-4f);
}

TEST(DebugDraw, PathsTrianglesAndTexts) {
  DebugDraw d;
  const std::vector<glm::vec3> one{{0, 0, 0}};
  d.path(one);
  EXPECT_TRUE(d.lines().empty());
  const std::vector<glm::vec3> pts{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
  d.path(pts, {1, 0, 0, 1});
  ASSERT_EQ(d.lines().size(), 2u);
  EXPECT_EQ(d.lines()[1].a, glm::vec3(1, 0, 0));
  EXPECT_EQ(d.lines()[1].b, glm::vec3(1, 0, 1));

  d.clear();
  // The second triangle names a vertex that is not there; the trailing pair is no triangle.
  const std::vector<int32_t> idx{0, 1, 2, 0, 1, 7, 0, 1};
  d.wire_triangles(pts, idx);
  EXPECT_EQ(d.lines().size(), 3u);

  d.label({0, 1, 0}, "Patrol", {0, 1, 0, 1});
  d.panel_text("guard");
  ASSERT_EQ(d.labels().size(), 1u);
  EXPECT_EQ(d.labels()[0].text, "Patrol");
  ASSERT_EQ(d.panel().size(), 1u);
  d.clear();
  EXPECT_TRUE(d.lines().empty() && d.labels().empty() && d.panel().empty());
}
