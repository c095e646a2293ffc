#pragma once
// Colliders: shapes on their object's layer. A trigger collider reports bodies entering and
// leaving it; a solid one blocks rays, movers and agents. Static colliders marked as
// navigation geometry feed the navmesh bake.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Collider : public Component {
 public:
  static constexpr std::string_view kTypeName = "Collider";
  static void describe(TypeInfo<Collider>& t);

  bool is_trigger = false;
  // Part of the level's static geometry that the navmesh is baked from.
  bool navigation_static = false;
  glm::vec3 center{0, 0, 0};  // in the object's local space

  // Appends this collider's surface in world space (for the navmesh bake and debug drawing).
  virtual void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const = 0;
};

}  // namespace engine
