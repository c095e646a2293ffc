#pragma once
// A navigation link: an off-mesh connection between two points of the navmesh (a jump, a
// ladder, a swim across water). It is baked into the mesh; moving or changing it afterwards
// takes effect at the next bake. Agents on the link can reach this component through their
// current link data, and from it any other component of the link's object (a ladder helper).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class NavLink : public Component {
  GAME_COMPONENT(NavLink)

 public:
  static void describe(TypeInfo<NavLink>& t);

  // End points in the object's local space (position, rotation and scale apply). Each must lie
  // within the bake's climb height above or below the mesh, and horizontally within
  // max(width / 2, agent radius + two cells) of it; a link that does not reach the mesh at
  // both ends is reported by the bake.
  glm::vec3 start{0, 0, 0};
  glm::vec3 end{0, 0, 1};
  bool bidirectional = true;  // false: only from start to end
  float width = 0;            // [Limit: >= 0] m; widens how far the ends may lie from the mesh
  int area = 0;               // [Limit: 0..15] navigation area of the link

  glm::vec3 world_start() const;
  glm::vec3 world_end() const;
};

}  // namespace engine
