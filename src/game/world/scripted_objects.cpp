#include "game/world/scripted_objects.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"

namespace game {

void TeleportOrMoveObject::describe(engine::TypeInfo<TeleportOrMoveObject>& t) {
  t.field("objectToMove", &TeleportOrMoveObject::objectToMove)
      .field("objectTarget", &TeleportOrMoveObject::objectTarget);
  t.op("MoveObject", &TeleportOrMoveObject::MoveObject);
}

void TeleportOrMoveObject::MoveObject() {
  engine::SceneObject* moved = objectToMove.get();
  engine::SceneObject* target = objectTarget.get();
  if (!moved || !target) return;
  moved->transform().set_position(target->transform().position());
  moved->transform().set_rotation(target->transform().rotation());
}

void MoveTowardsObject::describe(engine::TypeInfo<MoveTowardsObject>& t) {
  t.field("speed", &MoveTowardsObject::speed).field("object1", &MoveTowardsObject::object1);
}

void MoveTowardsObject::on_frame() {
  engine::SceneObject* target = object1.get();
  if (!target) return;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  const engine::Vec3 q = target->transform().position();
  const float s = speed * world().time().delta;
  // "p equals q" is the same squared distance the arrival test uses, exactly zero, so the
  // division below never sees a zero length.
  const engine::Vec3 d = q - p;
  const float d2 = engine::sqr_magnitude(d);
  if (d2 == 0.0f || (s >= 0.0f && d2 <= s * s)) {
    t.set_position(q);
  } else {
    t.set_position(p + d / std::sqrt(d2) * s);
  }
}

void DestroySelectedComponents::describe(engine::TypeInfo<DestroySelectedComponents>& t) {
  t.field("componentsToDestroy", &DestroySelectedComponents::componentsToDestroy);
}

void DestroySelectedComponents::on_start() {
  for (const engine::Ref<engine::Component>& entry : componentsToDestroy) {
    engine::Component* c = entry.get();
    // An entry listed twice, or already on its way out, is removed and reported once.
    if (!c || c->destroy_pending()) continue;
    world().destroy(*c);
    // The engine refuses to remove a transform (and says so); only real removals are logged.
    if (c->destroy_pending()) engine::log_info(fmt::format("Destroyed component: {}", c->type_name()));
  }
}

void DisableAllChild::on_start() {
  std::vector<engine::Ref<engine::SceneObject>> children;
  for (engine::Transform* child : transform().children()) children.emplace_back(&child->object());
  for (const auto& ref : children) {
    if (engine::SceneObject* child = ref.get()) child->set_active(false);
  }
}

}  // namespace game
