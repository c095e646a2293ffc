#include "game/camera/register_camera_types.h"

#include "game/camera/waypoint_mover.h"

namespace game {

void register_camera_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add<WaypointSystem>();
  r.add<CamSystem>();
}

}  // namespace game
