#pragma once
// A static triangle mesh collider: level geometry, ramps, terrain pieces. The mesh is given
// inline as vertices (object-local) and triangle indices, three per triangle; it follows the
// object's placement and scale. A mesh has no inside: as a trigger it reports bodies only
// while they touch its surface, and it does not collide with other meshes.
//
// A mesh with an index out of range, or an index count that is not a multiple of three, is
// reported once (naming the object) and takes no part in physics until it is set again.
#include <optional>
#include <string>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider final : public Collider {
  GAME_COMPONENT(MeshCollider)

 public:
  static void describe(TypeInfo<MeshCollider>& t);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int32_t>& triangles() const { return triangles_; }
  void set_vertices(const std::vector<glm::vec3>& vertices);
  void set_triangles(const std::vector<int32_t>& triangles);
  void set_mesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles);

  // What is wrong with the mesh data, if anything (the text names the problem, not the object).
  std::optional<std::string> mesh_error() const;

  ColliderShape shape() const override;
  void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int32_t> triangles_;
};

}  // namespace engine
