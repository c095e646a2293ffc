/*
 * Stores placement relative to the parent and derives world placement by walking up the parents at
 * each read, so moving a parent needs no work on its children. World setters convert into the
 * parent's space and end in the local setters. These first settle a deferred placement, ignore a
 * value with the same bits, then store and call touch, which stamps the change and tells those who
 * follow it.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/same_bits.h"

namespace engine {

// Bound through the accessors, so setting a field from a file also settles and marks the change.
void Transform::describe(TypeInfo<Transform>& t) {
  // Placement in files is local to the parent; rotations are Euler angles in degrees.
  t.property("position", &Transform::local_position, &Transform::set_local_position)
      .property("rotation", &Transform::local_rotation, &Transform::set_local_rotation)
      .property("scale", &Transform::local_scale, &Transform::set_local_scale);
}

void Transform::touch() {
  // The epoch is stamped before the note and the signal, so whoever reacts to them already sees
  // the new one.
  changed_epoch_ = world().bump_transform_epoch();
  if (watched_) world().note_move(*this);
  if (changes_) changes_->raise();
}

void Transform::settle_now() const {
  pending_ = 0;  // first: settling writes the placement through the setters
  for (const auto& c : object().components()) {
    if (auto* d = dynamic_cast<DeferredPlacement*>(c.get())) {
      d->settle_placement();
      // Only the first component that can settle the placement is asked.
      return;
    }
  }
}

Signal& Transform::changes() {
  if (!changes_) changes_ = std::make_unique<Signal>();
  return *changes_;
}

// Setting a placement to what it already is (an NPC's model yaw once it has settled, every
// frame) is not a move: the caches of world placement and the move notes stay as they are.
void Transform::set_local_position(const Vec3& p) {
  // Settling comes before the comparison and the write: left pending, it would run at the next
  // read and could overwrite the value set here.
  settle();
  if (same_bits(p, local_position_)) return;
  local_position_ = p;
  touch();
}

void Transform::set_local_rotation(const Quat& q) {
  settle();
  if (same_bits(q, local_rotation_)) return;
  local_rotation_ = q;
  touch();
}

void Transform::set_local_scale(const Vec3& s) {
  settle();
  if (same_bits(s, local_scale_)) return;
  local_scale_ = s;
  touch();
}

bool Transform::changed_since(uint64_t epoch) const {
  for (const Transform* t = this; t; t = t->parent_) {
    // Settling may itself move this transform and raise its epoch, so it must precede the test.
    t->settle();
    if (t->changed_epoch_ > epoch) return true;
  }
  return false;
}

Vec3 Transform::local_euler_angles() const { return engine::euler_angles(local_rotation()); }
void Transform::set_local_euler_angles(const Vec3& degrees) { set_local_rotation(euler(degrees)); }

Quat Transform::rotation() const {
  Quat q = local_rotation();
  for (const Transform* p = parent_; p; p = p->parent_) q = p->local_rotation() * q;
  return q;
}

// Multiplies the scales axis by axis, ignoring rotations between the levels.
Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale();
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->local_scale();
  return s;
}

Vec3 Transform::position() const {
  Vec3 p = local_position();
  for (const Transform* t = parent_; t; t = t->parent_) {
    t->settle();
    // Scale, then rotation, then offset, from the nearest parent outwards. Local x 1 under an
    // unrotated parent at x 10 with scale 2 gives 10 + 2 * 1 = 12.
    p = t->local_position_ + t->local_rotation_ * (t->local_scale_ * p);
  }
  return p;
}

void Transform::set_position(const Vec3& p) { set_local_position(parent_ ? parent_->inverse_transform_point(p) : p); }

void Transform::set_rotation(const Quat& q) {
  // Removes the parent's world rotation from the left, undoing the order in which rotation()
  // multiplies. Normalizing keeps rounding errors from building up.
  set_local_rotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

Vec3 Transform::euler_angles() const { return engine::euler_angles(rotation()); }
void Transform::set_euler_angles(const Vec3& degrees) { set_rotation(euler(degrees)); }

void Transform::set_forward(const Vec3& direction) {
  if (glm::dot(direction, direction) <= 0.0f) return;
  set_rotation(look_rotation(direction));
}

void Transform::rotate_local(const Vec3& axis, float degrees) {
  // The turn is multiplied on the right, so its axis is in the object's own axes; rotate_world
  // multiplies on the left for world axes.
  set_local_rotation(glm::normalize(local_rotation() * angle_axis(degrees, axis)));
}

void Transform::rotate_world(const Vec3& axis, float degrees) {
  set_rotation(glm::normalize(angle_axis(degrees, axis) * rotation()));
}

Vec3 Transform::inverse_transform_direction(const Vec3& world_dir) const {
  return glm::inverse(rotation()) * world_dir;
}

Vec3 Transform::transform_point(const Vec3& local_point) const {
  Vec3 p = local_point;
  for (const Transform* t = this; t; t = t->parent_) {
    t->settle();
    p = t->local_position_ + t->local_rotation_ * (t->local_scale_ * p);
  }
  return p;
}

// Undoes offset, rotation and scale in that order: world x 12 for an unrotated transform at x 10
// with scale 2 gives (12 - 10) / 2 = 1. An axis with zero scale gives 0 instead of dividing by it.
Vec3 Transform::inverse_transform_point(const Vec3& world_point) const {
  const Vec3 s = lossy_scale();
  const Vec3 local = glm::inverse(rotation()) * (world_point - position());
  auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safe_div(local.x, s.x), safe_div(local.y, s.y), safe_div(local.z, s.z)};
}

bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

bool Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_) return true;
  // is_child_of counts the transform itself, so parenting to itself is refused too.
  if (parent && parent->is_child_of(*this)) {
    log_errorf("'{}' cannot be parented to '{}': that would make a cycle", object().name(),
               parent->object().name());
    return false;
  }
  // World placement must be read before the links change, as it is derived through the old parent.
  // These reads also settle any deferred placement.
  const Vec3 world_pos = position();
  const Quat world_rot = rotation();
  const Vec3 world_scale = lossy_scale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  // A new child goes last among its siblings.
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
    const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1, 1, 1);
    // World scale 6 under a parent of scale 2 becomes local 3; under a zero scale the world value
    // is kept as the local one.
    auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    local_scale_ = {safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y), safe_div(world_scale.z, ps.z)};
  }
  // Needed even after the setters above: the scale was written directly, and without keep_world
  // only the parent has changed.
  touch();
  world().refresh_active(object());
  return true;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  return children_[size_t(index)];
}

int Transform::sibling_index() const {
  // A root has no sibling list here and reports 0, just as a first child does.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return int(it - parent_->children_.begin());
}

}  // namespace engine
