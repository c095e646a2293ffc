/*
 * Gives a patrol its route: the list set in the scene when it has entries, else the group's
 * children.
 */
#include "game/kit/waypoint_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

void WaypointGroup::describe(engine::TypeInfo<WaypointGroup>& t) { t.field("wayPoints", &WaypointGroup::wayPoints); }

const std::vector<engine::Ref<engine::Transform>>& WaypointGroup::waypoints() const {
  if (!wayPoints.empty()) return wayPoints;
  // Clearing keeps the vector's capacity, so later calls reuse the storage.
  children_route_.clear();
  for (engine::Transform* child : transform().children()) {
    if (!child->object().destroy_pending()) children_route_.emplace_back(child);
  }
  return children_route_;
}

}  // namespace game
