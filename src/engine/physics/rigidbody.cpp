#include "engine/physics/rigidbody.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
  t.field("kinematic", &Rigidbody::kinematic)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("velocity", &Rigidbody::velocity);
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
