/*
 * Keeps a body known to the world's Physics service while it is enabled. Enabling looks the
 * service up and adds the body; disabling and destruction withdraw it through physics_, which is
 * null while it is not registered.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
  t.property("kinematic", &Rigidbody::kinematic, &Rigidbody::set_kinematic)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("velocity", &Rigidbody::velocity);
}

void Rigidbody::set_kinematic(bool kinematic) {
  // An unchanged value returns early, so Physics is told only of real switches.
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (physics_) physics_->kinematic_changed(*this);
}

Rigidbody::~Rigidbody() {
  if (physics_) physics_->remove_body(*this);
}

void Rigidbody::on_enable() {
  if (Physics* p = world().find_service<Physics>()) p->add_body(*this);
}

void Rigidbody::on_disable() {
  if (physics_) physics_->remove_body(*this);
}

}  // namespace engine
