#pragma once
// What the colliders of an object (and of its children) are made of: "planks", "stone",
// "concrete"... (the level scripts' surface names). Footsteps sound by it. A component of its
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
  static void describe(TypeInfo<Surface>& t) { t.field("material", &Surface::material); }

  std::string material;  // empty: unknown

  // The material of `collider`: the Surface on its object or the nearest one above it; empty
  // when there is none.
  static std::string of(const Collider& collider);
};

}  // namespace engine
