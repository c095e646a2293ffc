/*
 * Spins objects by speed times frame time, so the rate does not depend on the frame rate. Rotator
 * applies up to six local turns in a row; rotate applies one about world up.
 */
#include "game/camera/rotators.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

void Rotator::describe(engine::TypeInfo<Rotator>& t) {
  t.field("speed", &Rotator::speed)
      .field("ForwardX", &Rotator::ForwardX)
      .field("ForwardY", &Rotator::ForwardY)
      .field("ForwardZ", &Rotator::ForwardZ)
      .field("ReverseX", &Rotator::ReverseX)
      .field("ReverseY", &Rotator::ReverseY)
      .field("ReverseZ", &Rotator::ReverseZ);
}

void Rotator::on_frame() {
  // Speed 90 over 0.02 s gives 1.8 degrees.
  const float step = speed * world().time().delta;
  const engine::Vec3 x{1.0f, 0.0f, 0.0f}, y{0.0f, 1.0f, 0.0f}, z{0.0f, 0.0f, 1.0f};
  engine::Transform& t = transform();
  // One turn after another, in this order, each about the object's own axes as they are then.
  if (ForwardX) t.rotate_local(x, step);
  if (ForwardY) t.rotate_local(y, step);
  if (ForwardZ) t.rotate_local(z, step);
  // Undoes the forward x turn exactly when no y or z turn came between, since turns about
  // different axes do not commute.
  if (ReverseX) t.rotate_local(x, -step);
  if (ReverseY) t.rotate_local(y, -step);
  if (ReverseZ) t.rotate_local(z, -step);
}

void rotate::describe(engine::TypeInfo<rotate>& t) { t.field("speed", &rotate::speed); }

void rotate::on_frame() { transform().rotate_world({0.0f, 1.0f, 0.0f}, speed * world().time().delta); }

}  // namespace game
