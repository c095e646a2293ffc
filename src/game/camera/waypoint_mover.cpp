/*
 * Carries an object from waypoint to waypoint and turns it towards a target. Each frame travels
 * first and looks second, so the look starts from the rotation that the turn along the path has
 * just left. Travel stops on an empty list, zero speed or a missing waypoint, but looking goes on
 * regardless.
 */
#include "game/camera/waypoint_mover.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace game {

using engine::Vec3;

namespace {
// An index the scene set outside the list, wrapped into [0, n).
int32_t wrap_index(int32_t i, int32_t n) {
  // The remainder takes the sign of i: -1 with n 3 gives -1, then 2 once n is added. n must not be
  // 0, so callers rule out an empty list first.
  const int64_t r = int64_t(i) % n;
  return int32_t(r < 0 ? r + n : r);
}
}  // namespace

void WaypointMover::NewtargetWayPoint(engine::Ref<engine::SceneObject> waypoint) {
  const int32_t n = int32_t(std::ssize(waypoints));
  if (n == 0) {
    if (!warned_empty_) engine::log_errorf("{} on '{}': NewtargetWayPoint on an empty waypoint list is ignored",
                                           type_name(), object().name());
    warned_empty_ = true;
    return;
  }
  // Swaps the waypoint now being approached; the list's length and the index stay as they were.
  waypoints[size_t(wrap_index(currentWaypointIndex, n))] = std::move(waypoint);
}

void WaypointMover::on_frame() {
  const float dt = world().time().delta;
  travel(dt);
  look_at_target(dt);
}

void WaypointMover::travel(float dt) {
  const int32_t n = int32_t(std::ssize(waypoints));
  if (n == 0 || speed == 0.0f) return;
  if (currentWaypointIndex < 0 || currentWaypointIndex >= n) {
    if (!warned_index_) {
      engine::log_errorf("{} on '{}': waypoint index {} is outside the list of {}; wrapped", type_name(),
                         object().name(), currentWaypointIndex, n);
    }
    warned_index_ = true;
    currentWaypointIndex = wrap_index(currentWaypointIndex, n);
  }
  engine::SceneObject* wp = waypoints[size_t(currentWaypointIndex)].get();
  // The index does not advance here, so the mover waits until this entry refers to an object.
  if (!wp) {
    if (!warned_waypoint_) {
      engine::log_errorf("{} on '{}': waypoint {} is missing", type_name(), object().name(), currentWaypointIndex);
    }
    warned_waypoint_ = true;
    return;
  }
  engine::Transform& t = transform();
  const Vec3 d = wp->transform().position() - t.position();
  const float dist = engine::magnitude(d);
  if (FaceToWaypoint && dist >= 0.00001f) {
    // Turns by a fraction of what remains: 0.02 s at 0.2 per second is 0.004.
    t.set_rotation(engine::nlerp(t.rotation(), engine::look_rotation(d), engine::clamp01(dt * speedToFaceWaypoint)));
  }
  // A unit direction keeps the speed constant at any distance, and the zero vector avoids dividing
  // by a vanishing length.
  const Vec3 u = dist > 0.00001f ? d / dist : Vec3(0.0f);
  t.translate_world(u * speed * dt);
  // Uses the distance from before this frame's step.
  if (dist < 0.1f) currentWaypointIndex = engine::next_index_mod(currentWaypointIndex, n);
}

void WaypointMover::look_at_target(float dt) {
  engine::SceneObject* target = targetObject.get();
  if (!target) return;
  engine::Transform& t = transform();
  Vec3 v = target->transform().position() - t.position();
  // Flattened before the length test, so a target straight overhead leaves the rotation unchanged.
  if (IgnoreY) v.y = 0.0f;
  if (engine::magnitude(v) <= 0.00001f) return;  // no defined look rotation: keep the current one
  t.set_rotation(engine::slerp(t.rotation(), engine::look_rotation(v), engine::clamp01(rotationSpeed * dt)));
}

}  // namespace game
