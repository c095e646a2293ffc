/*
 * Registers the box's fields and finds its eight world corners by adding or subtracting half the
 * size on each axis before transforming.
 */
#include "engine/nav/nav_area_volume.h"

#include "engine/core/transform.h"

namespace engine {

void NavAreaVolume::describe(TypeInfo<NavAreaVolume>& t) {
  t.field("center", &NavAreaVolume::center)
      .field("size", &NavAreaVolume::size)
      .field("area", &NavAreaVolume::area)
      .range(0, 15);
}

void NavAreaVolume::world_corners(glm::vec3 (&out)[8]) const {
  const glm::vec3 h = size * 0.5f;
  // Corner 5 has bits 0 and 2 set: +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = transform().transform_point(local);
  }
}

}  // namespace engine
