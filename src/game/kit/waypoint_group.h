#pragma once
// The kit's waypoint group: an NPC's patrol route as an ordered list of waypoint transforms.
// A scene may list the waypoints itself; a group that lists none is made of its children in
// child order, read afresh at every call, so waypoints generated at run time (children added
// after the group was created) are part of it at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class WaypointGroup : public engine::Component {
  GAME_COMPONENT(WaypointGroup)

 public:
  static void describe(engine::TypeInfo<WaypointGroup>& t);

  // The route as the scene gives it; entries may be empty (a removed waypoint stays a gap, so
  // the numbering of the others does not change). Empty: the children are the route.
  std::vector<engine::Ref<engine::Transform>> wayPoints;

  // The route in order. Children on their way out (destroyed this frame) are left out. A
  // route of children is rebuilt in place at every call (a patrol asks at each of its steps,
  // and must not allocate there), so the list read is valid until the next call.
  const std::vector<engine::Ref<engine::Transform>>& waypoints() const;
  int32_t count() const { return int32_t(std::ssize(waypoints())); }

 private:
  mutable std::vector<engine::Ref<engine::Transform>> children_route_;
};

}  // namespace game
