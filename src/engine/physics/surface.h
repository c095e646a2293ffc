#pragma once
// What the colliders of an object (and of its children) are made of: "planks", "stone",
// "concrete"... (the level scripts' surface names), and how much of the sound that meets it it
// swallows. Footsteps sound by the material, rooms ring by the absorption. A component of its
// own rather than a field of every collider: the colliders that move every step (NPCs, bodies)
// stay as small as they are.
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Collider;

class Surface final : public Component {
  GAME_COMPONENT(Surface)

 public:
  static void describe(TypeInfo<Surface>& t) {
    t.field("material", &Surface::material).field("absorption", &Surface::absorption).range(0, 1);
  }

  std::string material;      // empty: unknown
  // The share of the sound energy it takes in at each reflection: stone a few hundredths, heavy
  // cloth more than half. The default is a plain room's, a few things in it.
  float absorption = kDefaultAbsorption;  // [Limit: 0..1]
  static constexpr float kDefaultAbsorption = 0.15f;

  // The material of `collider`: the Surface on its object or the nearest one above it; empty
  // when there is none.
  static std::string of(const Collider& collider);
  // The Surface that applies to `collider` (the same search); null when there is none.
  static const Surface* find(const Collider& collider);
};

}  // namespace engine
