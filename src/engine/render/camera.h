#pragma once
// A view into the world. Exactly one camera per scene is flagged main: the one game logic
// means by "the main camera" (the player's view).
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class World;

class Camera final : public Component {
  GAME_COMPONENT(Camera)

 public:
  static void describe(TypeInfo<Camera>& t);

  static constexpr float kMinFieldOfView = 1.0f;
  static constexpr float kMaxFieldOfView = 179.0f;

  bool main = false;
  float near_clip = 0.3f;    // metres [Limit: > 0]
  float far_clip = 1000.0f;  // metres [Limit: > near_clip]
  // A tilt the drawn view adds to the camera's own rotation (a blast's shake). Only the
  // picture moves: rays and aim read the transform, so a shake never changes a shot.
  glm::quat view_shake{1.0f, 0.0f, 0.0f, 0.0f};

  // Vertical field of view, degrees [Limit: 1..179; clamped].
  float field_of_view() const { return field_of_view_; }
  void set_field_of_view(float degrees);

 private:
  friend Camera* main_camera(World& world);
  float field_of_view_ = 60.0f;
  bool warned_several_ = false;
};

// The active, enabled camera flagged main, or null. With several, the first in creation
// order, and one warning.
Camera* main_camera(World& world);

}  // namespace engine
