/*
 * Adds the component types of the camera folder to the shared type registry; calls after the first
 * return at once.
 */
#include "game/camera/register_camera_types.h"

#include "game/camera/fc3_ctrl.h"
#include "game/camera/free_look_controller.h"
#include "game/camera/light_effects.h"
#include "game/camera/orbit_camera.h"
#include "game/camera/rotators.h"
#include "game/camera/waypoint_mover.h"

namespace game {

void register_camera_types() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::TypeRegistry::instance();
  // The shared base WaypointMover is not added itself, just its two final classes.
  r.add<WaypointSystem>();
  r.add<CamSystem>();
  r.add<S_CameraController>();
  r.add<Rotator>();
  r.add<rotate>();
  r.add<Lightflicker>();
  r.add<Blinking_light>();
  r.add<FC3_ctrl>();
  r.add<Controller>();
}

}  // namespace game
