#pragma once
// A box that gives the navmesh polygons inside it a navigation area (water, a climbing wall)
// at the next bake. Where volumes overlap, the one baked last (the later component) wins.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class NavAreaVolume : public Component {
  GAME_COMPONENT(NavAreaVolume)

 public:
  static void describe(TypeInfo<NavAreaVolume>& t);

  // The box in the object's local space (position, rotation and scale apply). The marked region
  // is the box's outline seen from above between its lowest and highest corner, which is exact
  // for boxes turned only about the vertical.
  glm::vec3 center{0, 0, 0};
  glm::vec3 size{1, 1, 1};  // [Limit: each >= 0]
  int area = 0;             // [Limit: 0..15]

  // The eight corners in world space.
  void world_corners(glm::vec3 (&out)[8]) const;
};

}  // namespace engine
