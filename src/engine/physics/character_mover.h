#pragma once
// The character capsule mover: an upright capsule moved by displacements, colliding and
// sliding. Each move lifts the capsule by the step offset, slides it sideways along what it
// meets, and puts it down again, glued to the ground within the step offset when it stood on
// ground before. Surfaces steeper than the slope limit act as walls; a step higher than the
// step offset blocks. The capsule keeps `skin_width` away from everything it touches.
//
// The mover is itself a capsule collider and a body for trigger events. It passes through
// triggers, its own body's colliders and colliders it was told to ignore.
#include <cstdint>

#include "engine/physics/primitive_colliders.h"

namespace engine {

class CharacterMover final : public CapsuleCollider {
  GAME_COMPONENT(CharacterMover)

 public:
  // What the latest move touched.
  enum Flags : uint32_t {
    kNone = 0,
    kSides = 1u << 0,  // walls and surfaces too steep to stand on
    kAbove = 1u << 1,  // ceilings
    kBelow = 1u << 2,  // ground within the slope limit
  };

  static void describe(TypeInfo<CharacterMover>& t);

  float step_offset = 0.3f;   // metres [Limit: >= 0]
  float slope_limit = 45.0f;  // degrees from horizontal [Limit: 0..90]
  float skin_width = 0.02f;   // metres [Limit: 0.001..]

  // Moves by `displacement` (world space) and returns the contacts made, as Flags. On a
  // disabled mover nothing moves and no flags come back.
  uint32_t move(const glm::vec3& displacement);

  uint32_t collision_flags() const { return flags_; }
  // Standing on ground after the latest move.
  bool grounded() const { return (flags_ & kBelow) != 0; }
  // The distance actually covered by the latest move divided by the frame's time step
  // (zero when time does not run).
  const glm::vec3& velocity() const { return velocity_; }

  // The capsule stays upright whatever the object's rotation.
  ColliderPlacement world_placement() const override;

 protected:
  void on_enable() override;

 private:
  uint32_t flags_ = kNone;
  glm::vec3 velocity_{0, 0, 0};
  bool warned_disabled_ = false;
  bool warned_no_physics_ = false;
};

}  // namespace engine
