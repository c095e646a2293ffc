#pragma once
// A free-look walker: it walks relative to its own facing and jumps, turns its body with the
// mouse (yaw) while the scene object named "Cam" takes pitch and yaw, and zooms by changing
// the main camera's field of view. It moves with the character capsule mover on its object.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/physics/character_mover.h"

namespace game {

class Controller final : public engine::Component {
  GAME_COMPONENT(Controller)

 public:
  static void describe(engine::TypeInfo<Controller>& t);

  static constexpr float minFov = 15.0f;  // narrowest field of view, degrees
  static constexpr float maxFov = 90.0f;  // widest field of view, degrees

  bool controllable = true;   // walking and jumping input is taken
  float speed = 7.0f;         // m/s at full input
  float mouse_speed = 0.0f;   // degrees per unit of mouse axis; 0: the view never turns
  float jumpSpeed = 6.0f;     // m/s upwards
  float gravity = 20.0f;      // m/s²
  float minAngle = -90.0f;    // lowest pitch, degrees
  float maxAngle = 90.0f;     // highest pitch, degrees
  float yRotate = 0.0f;       // current pitch
  float xRotate = 0.0f;       // current yaw, unbounded
  float zoom_speed = 20.0f;   // degrees of field of view per unit of scroll
  engine::Vec3 moveDirection{0.0f, 0.0f, 0.0f};  // state: velocity, m/s
  engine::Ref<engine::CharacterMover> controller;  // state: the mover on this object
  engine::Ref<engine::SceneObject> cam;            // state: the object named "Cam"
  float fov = 0.0f;  // state: taken from the main camera before the first frame

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  bool warned_mover_ = false;
};

}  // namespace game
