/*
 * Fills the shared type registry with the physics component types, naming each base before the
 * types derived from it.
 */
#include "engine/physics/register_physics_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/surface.h"

namespace engine {

void register_physics_types() {
  static bool done = false;
  if (done) return;
  // Set before registering, so every later call returns early and no type is added twice.
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add_abstract<Collider>();
  r.add_derived<BoxCollider, Collider>();
  r.add_derived<SphereCollider, Collider>();
  r.add_derived<CapsuleCollider, Collider>();
  r.add_derived<MeshCollider, Collider>();
  r.add_derived<CharacterMover, CapsuleCollider>();
  r.add<Rigidbody>();
  r.add<Surface>();
}

}  // namespace engine
