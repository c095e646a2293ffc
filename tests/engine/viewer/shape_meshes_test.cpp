// The unit shapes: closed, wound outward, with unit normals pointing out.
#include "engine/viewer/shape_meshes.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Where a vertex ends up with a cylinder half length of `cap`.
glm::vec3 placed(const ShapeVertex& v, float cap) { return v.position + glm::vec3(0, v.cap * cap, 0); }

void expect_outward(const ShapeMesh& m, float cap) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_FALSE(m.indices.empty());
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 a = placed(m.vertices[m.indices[t]], cap), b = placed(m.vertices[m.indices[t + 1]], cap),
                    c = placed(m.vertices[m.indices[t + 2]], cap);
    const glm::vec3 n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(n), 0.0f) << "triangle " << t / 3 << " is degenerate";
    // Every shape here is convex and centred: outward means away from the centre.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3 << " faces inward";
    for (size_t k = 0; k < 3; ++k) {
      const ShapeVertex& v = m.vertices[m.indices[t + k]];
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      EXPECT_GT(glm::dot(v.normal, glm::normalize(n)), 0.0f);
    }
  }
}

}  // namespace

TEST(ShapeMeshes, EveryUnitShapeIsWoundOutward) {
  expect_outward(make_box_mesh(), 0);
  expect_outward(make_sphere_mesh(), 0);
  expect_outward(make_sphere_mesh(6, 4), 0);
  expect_outward(make_capsule_mesh(), 0.75f);
  expect_outward(make_capsule_mesh(8, 3), 2.0f);
  EXPECT_EQ(make_box_mesh().indices.size(), 36u);
}

TEST(ShapeMeshes, TheCapsuleStretchesOnlyBetweenItsCaps) {
  const ShapeMesh m = make_capsule_mesh(8, 4);
  for (const ShapeVertex& v : m.vertices) {
    EXPECT_NE(v.cap, 0.0f);
    // The upper cap moves up, the lower one down; the equator rings belong one to each.
    EXPECT_GE(v.position.y * v.cap, -1e-6f);
    EXPECT_NEAR(glm::length(v.position), 1.0f, 1e-5f);
  }
}

TEST(ShapeMeshes, ThePlaneFacesUpAndMeshTrianglesKeepTheirWinding) {
  const ShapeMesh plane = make_plane_mesh();
  ASSERT_EQ(plane.indices.size(), 6u);
  for (const ShapeVertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  const glm::vec3 a = plane.vertices[plane.indices[0]].position, b = plane.vertices[plane.indices[1]].position,
                  c = plane.vertices[plane.indices[2]].position;
  EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);

  // A mesh collider's triangles: the second is degenerate, the third names a missing vertex.
  const std::vector<glm::vec3> v{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}};
  const ShapeMesh m = make_triangle_mesh(v, {0, 1, 2, 0, 2, 3, 0, 1, 9});
  ASSERT_EQ(m.vertices.size(), 3u);
  for (const ShapeVertex& sv : m.vertices) EXPECT_EQ(sv.normal, glm::vec3(0, 1, 0));
}
