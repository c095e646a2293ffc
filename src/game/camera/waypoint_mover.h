#pragma once
// Waypoint movers: carry their object round a closed loop of waypoints at a constant speed,
// optionally turning along the path, while turning to look at a target. WaypointSystem and
// CamSystem are the same mover under two names.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class WaypointMover : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> waypoints;  // visited in order, cyclically
  float speed = 2.0f;                 // m/s; 0 switches travel and the turn along the path off
  float speedToFaceWaypoint = 0.2f;   // rate of the turn along the path, per second
  int32_t currentWaypointIndex = 0;   // the waypoint being approached
  bool FaceToWaypoint = true;
  engine::Ref<engine::SceneObject> targetObject;  // none switches looking off
  float rotationSpeed = 5.0f;         // rate of the turn towards the target, per second
  bool IgnoreY = true;                // look at the target horizontally

  void NewSpeed(float NewSpeedOnWaypoint) { speed = NewSpeedOnWaypoint; }
  void NewSpeedToFaceWaypoint(float value) { speedToFaceWaypoint = value; }
  void NewRotationSpeed(float value) { rotationSpeed = value; }
  void NewtargetObject(engine::Ref<engine::SceneObject> target) { targetObject = std::move(target); }
  void NewtargetObjectNull() { targetObject = nullptr; }
  void NewtargetWayPoint(engine::Ref<engine::SceneObject> waypoint);

  template <typename T>
  static void describe_mover(engine::TypeInfo<T>& t) {
    t.field("waypoints", &WaypointMover::waypoints)
        .field("speed", &WaypointMover::speed)
        .field("speedToFaceWaypoint", &WaypointMover::speedToFaceWaypoint)
        .field("currentWaypointIndex", &WaypointMover::currentWaypointIndex)
        .field("FaceToWaypoint", &WaypointMover::FaceToWaypoint)
        .field("targetObject", &WaypointMover::targetObject)
        .field("rotationSpeed", &WaypointMover::rotationSpeed)
        .field("IgnoreY", &WaypointMover::IgnoreY);
    t.op("NewSpeed", &WaypointMover::NewSpeed)
        .op("NewSpeedToFaceWaypoint", &WaypointMover::NewSpeedToFaceWaypoint)
        .op("NewRotationSpeed", &WaypointMover::NewRotationSpeed)
        .op("NewtargetObject", &WaypointMover::NewtargetObject)
        .op("NewtargetObjectNull", &WaypointMover::NewtargetObjectNull)
        .op("NewtargetWayPoint", &WaypointMover::NewtargetWayPoint);
  }

 protected:
  void on_frame() override;

 private:
  void travel(float dt);
  void look_at_target(float dt);
  bool warned_index_ = false;
  bool warned_waypoint_ = false;
  bool warned_empty_ = false;
};

class WaypointSystem final : public WaypointMover {
  GAME_COMPONENT(WaypointSystem)

 public:
  static void describe(engine::TypeInfo<WaypointSystem>& t) { describe_mover(t); }
};

class CamSystem final : public WaypointMover {
  GAME_COMPONENT(CamSystem)

 public:
  static void describe(engine::TypeInfo<CamSystem>& t) { describe_mover(t); }
};

}  // namespace game
