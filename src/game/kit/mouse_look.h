#pragma once
// The kit's look component: "Mouse X" turns the body about the world's up axis, "Mouse Y"
// pitches this object (the camera), within limits, eased by a smoothing rate. Switching it
// off (the death flow does) freezes the view and frees the cursor for the game-over panel;
// switching it on again locks the cursor and carries on from where the view is.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class MouseLook : public engine::Component {
  GAME_COMPONENT(MouseLook)

 public:
  static void describe(engine::TypeInfo<MouseLook>& t);

  float sensitivityX = 3.0f;   // degrees per axis unit
  float sensitivityY = 3.0f;
  float minimumY = -80.0f;     // pitch limits, degrees, up positive [Limit: -90..90]
  float maximumY = 80.0f;
  bool invertY = false;
  float smoothSpeed = 25.0f;   // how fast the view catches up with the mouse, per second; 0: at once [Limit: >= 0]
  // Turned about the world's up axis by "Mouse X" (the player's body). None: the camera
  // control's player object on this object, else this object turns both ways.
  engine::Ref<engine::Transform> yawObject;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }  // up positive

 protected:
  void on_enable() override;
  void on_start() override;
  void on_frame() override;
  void on_disable() override;

 private:
  void read_view();
  engine::Transform* yaw_transform() const;
  float yaw_ = 0, pitch_ = 0;                 // shown
  float target_yaw_ = 0, target_pitch_ = 0;  // where the mouse has taken it
};

}  // namespace game
