/*
 * Registers the link's fields with their limits, and works out its world end points from the
 * object's transform on each call, so they follow the object when it moves.
 */
#include "engine/nav/nav_link.h"

#include "engine/core/transform.h"

namespace engine {

void NavLink::describe(TypeInfo<NavLink>& t) {
  t.field("start", &NavLink::start)
      .field("end", &NavLink::end)
      .field("bidirectional", &NavLink::bidirectional)
      .field("width", &NavLink::width)
      .min(0)
      .field("area", &NavLink::area)
      .range(0, 15);
}

glm::vec3 NavLink::world_start() const { return transform().transform_point(start); }
glm::vec3 NavLink::world_end() const { return transform().transform_point(end); }

}  // namespace engine
