/*
 * Holds a triangle mesh as collider data, checks it and hands it out in two forms. Setters store
 * whatever they are given, and bad data is only caught when mesh_error() runs: the physics world
 * asks before building its shape, and append_world_triangles() asks before writing. An empty mesh
 * passes the check.
 */
#include "engine/physics/mesh_collider.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
  t.property("vertices", &MeshCollider::vertices, &MeshCollider::set_vertices)
      .property("triangles", &MeshCollider::triangles, &MeshCollider::set_triangles);
}

void MeshCollider::set_vertices(const std::vector<glm::vec3>& vertices) {
  vertices_ = vertices;
  shape_changed();
}

void MeshCollider::set_triangles(const std::vector<int32_t>& triangles) {
  triangles_ = triangles;
  shape_changed();
}

// Replaces both lists before the one notification, so new indices are never paired with old
// vertices.
void MeshCollider::set_mesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  shape_changed();
}

std::optional<std::string> MeshCollider::mesh_error() const {
  if (triangles_.size() % 3 != 0) {
    return fmt::format("{} triangle indices is not a multiple of three", triangles_.size());
  }
  // Signed, so a negative index compares correctly; with no vertices every index fails.
  const auto n = int64_t(vertices_.size());
  for (size_t i = 0; i < triangles_.size(); ++i) {
    if (triangles_[i] < 0 || triangles_[i] >= n) {
      return fmt::format("triangle index {} (entry {}) is outside the {} vertices", triangles_[i], i, n);
    }
  }
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const glm::vec3& v = vertices_[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      return fmt::format("vertex {} is not a finite point", i);
    }
  }
  return std::nullopt;
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // Borrowed pointers: they last only as long as this collider, and later setters change what they
  // show.
  s.vertices = &vertices_;
  s.triangles = &triangles_;
  return s;
}

void MeshCollider::append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const {
  if (mesh_error()) return;  // reported by the physics world; a broken mesh adds nothing
  const Transform& t = transform();
  // Taken before appending: with 8 vertices already there, local index 2 becomes 10.
  const auto base = int32_t(vertices.size());
  for (const glm::vec3& v : vertices_) vertices.push_back(t.transform_point(center() + v));
  for (int32_t i : triangles_) indices.push_back(base + i);
}

}  // namespace engine
