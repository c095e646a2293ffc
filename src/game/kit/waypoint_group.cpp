/*
 * Supplies a patrol route, either the scene's own list or the children. A listed route is returned
 * unfiltered, gaps included, so callers must check each entry.
 */
#include "game/kit/waypoint_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace game {

void WaypointGroup::describe(engine::TypeInfo<WaypointGroup>& t) { t.field("wayPoints", &WaypointGroup::wayPoints); }

std::vector<engine::Ref<engine::Transform>> WaypointGroup::waypoints() const {
  if (!wayPoints.empty()) return wayPoints;
  std::vector<engine::Ref<engine::Transform>> out;
  for (engine::Transform* child : transform().children()) {
    if (!child->object().destroy_pending()) out.emplace_back(child);
  }
  return out;
}

}  // namespace game
