#pragma once
// A viewer for a character: dragging with the primary pointer button turns the character
// about its own vertical axis, and it drifts on after release, ever slower; the wheel glides a
// camera holder along its local z between zoomMin and zoomMax, raising it as it comes closer.
// The cursor hides while a pointer button is held.
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace game {

class S_CameraController final : public engine::Component {
  GAME_COMPONENT(S_CameraController)

 public:
  static void describe(engine::TypeInfo<S_CameraController>& t);

  static constexpr float zoomMin = 0.5f;  // lowest currentZoom
  static constexpr float zoomMax = 3.0f;  // highest currentZoom

  engine::Ref<engine::SceneObject> character;     // what the drag turns
  engine::Ref<engine::SceneObject> cameraHolder;  // the camera's parent; its local z is the zoom
  float zoomSpeed = 0.5f;       // zoom change per unit of scroll
  float rotationSpeed = 3.0f;   // degrees per unit of "Mouse X"; also how fast the drift decays
  float smoothTime = 0.3f;      // seconds for the holder to glide to its place
  // State.
  float currentZoom = 0.0f;                      // wanted local z of the holder
  engine::Vec3 zoomVelocity{0.0f, 0.0f, 0.0f};     // smoothing velocity (z used)
  engine::Vec3 positionVelocity{0.0f, 0.0f, 0.0f}; // smoothing velocity (y used)
  float lastRotateHorizontal = 0.0f;             // the last turn per frame, in degrees, for the drift

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void zoom(float dt);
  void turn(float dt);
  void cursor();
};

}  // namespace game
