/*
 * Joins a collider to the world's physics service on enable and takes it out on disable or
 * destruction; in between, physics_ is set and setters pass their changes on.
 */
#include "engine/physics/collider.h"

#include <glm/common.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
// Serials only order colliders; one counter for the process keeps them unique across worlds.
uint64_t next_serial() {
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

void Collider::describe(TypeInfo<Collider>& t) {
  t.property("is_trigger", &Collider::is_trigger, &Collider::set_trigger)
      .field("navigation_static", &Collider::navigation_static)
      .property("center", &Collider::center, &Collider::set_center);
}

Collider::Collider() : serial_(next_serial()) {}

void Collider::set_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  // Stored before the call below, which reads is_trigger() again to refile the entry.
  is_trigger_ = trigger;
  if (physics_) physics_->trigger_changed(*this);
}

Collider::~Collider() {
  // A world torn down runs no hooks: leave the physics world here.
  if (physics_) physics_->remove(*this);
}

void Collider::set_center(const glm::vec3& center) { set_shape_field(center_, center); }

int Collider::layer() const { return object().layer(); }

ColliderPlacement Collider::world_placement() const {
  const Transform& t = transform();
  // A mirrored scale of (-2, 1, 1) gives sizes scaled by (2, 1, 1).
  return {t.transform_point(center_), t.rotation(), glm::abs(t.lossy_scale())};
}

void Collider::on_enable() {
  if (Physics* p = world().find_service<Physics>()) p->add(*this);
}

void Collider::on_disable() {
  if (physics_) physics_->remove(*this);
}

void Collider::on_destroy() {
  // Looks the service up because physics_ is null once disabled, while ignored pairs, keyed by
  // serial, outlast removal.
  if (Physics* p = world().find_service<Physics>()) p->forget(*this);
}

void Collider::shape_changed() {
  // Only marks the entry dirty; the next sync rebuilds the shape.
  if (physics_) physics_->shape_changed(*this);
}

}  // namespace engine
