/*
 * Describes the camera's tunable fields and picks the main camera out of a world. The pick is a
 * fresh scan on each call, with no cached result, so a changed main flag counts from the next
 * call.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("main", &Camera::main)
      .property("field_of_view", &Camera::field_of_view, &Camera::set_field_of_view)
      .range(kMinFieldOfView, kMaxFieldOfView)
      .field("near", &Camera::near_clip).min(0.001)
      .field("far", &Camera::far_clip).min(0.001);
}

// Out-of-range angles are clamped: 200 is stored as 179, and 0 as 1.
void Camera::set_field_of_view(float degrees) {
  // NaN keeps the current value: a view cannot be drawn with it.
  if (degrees == degrees) field_of_view_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

Camera* main_camera(World& world) {
  Camera* first = nullptr;
  int count = 0;
  for (Camera* c : world.find_components<Camera>()) {
    if (!c->main) continue;
    if (!first) first = c;
    ++count;
  }
  // The flag sits on the first camera, so repeated calls stay quiet until a different camera comes
  // first.
  if (count > 1 && !first->warned_several_) {
    first->warned_several_ = true;
    log_warningf("There are {} active main cameras; the first, on '{}', is used", count, first->object().name());
  }
  return first;
}

}  // namespace engine
