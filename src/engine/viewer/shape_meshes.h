#pragma once
// The unit shapes the viewer draws with, built once on the CPU. Every vertex carries a
// "cap" value of -1, 0 or 1: the drawing shader moves cap vertices along y by the shape's
// half cylinder length, so one capsule mesh serves every capsule proportion.
//   box: half extents 1;  sphere: radius 1;  capsule: radius 1, cylinder length 0 before
//   the shift;  plane: 1 x 1 in x and z, facing +y.
// Triangles are wound so that cross(b - a, c - a) points out of the shape.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct ShapeVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float cap = 0;
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

ShapeMesh make_box_mesh();
ShapeMesh make_sphere_mesh(int segments = 24, int rings = 16);
ShapeMesh make_capsule_mesh(int segments = 24, int rings_per_cap = 8);
ShapeMesh make_plane_mesh();
// Flat-shaded triangles from world-space vertices and indices (mesh colliders). Triangles
// with an index out of range are left out.
ShapeMesh make_triangle_mesh(const std::vector<glm::vec3>& vertices, const std::vector<int32_t>& indices);

}  // namespace engine
