#pragma once

namespace engine {
// Registers the physics component types (colliders, bodies, the character mover) with the
// type registry. Safe to call repeatedly.
void register_physics_types();
}  // namespace engine
