#pragma once
// Transform: local placement, parent and ordered children; world placement derived.
// Left-handed: +x right, +y up, +z forward.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"

namespace engine {

// A component that keeps its object's placement up to date only when someone looks (an
// attached joint): it marks the transform with Transform::defer_placement, and the first read
// or write of the transform, or of a child's world placement, has it settled first.
class DeferredPlacement {
 public:
  virtual void settle_placement() = 0;

 protected:
  ~DeferredPlacement() = default;
};

class Transform final : public Component {
  GAME_COMPONENT(Transform)

 public:
  Transform() = default;
  static void describe(TypeInfo<Transform>& t);

  // Local placement (relative to the parent).
  const Vec3& local_position() const { settle(); return local_position_; }
  const Quat& local_rotation() const { settle(); return local_rotation_; }
  const Vec3& local_scale() const { settle(); return local_scale_; }
  void set_local_position(const Vec3& p);
  void set_local_rotation(const Quat& q);
  void set_local_scale(const Vec3& s);
  Vec3 local_euler_angles() const;
  void set_local_euler_angles(const Vec3& degrees);

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(const Vec3& p);
  void set_rotation(const Quat& q);
  Vec3 euler_angles() const;
  void set_euler_angles(const Vec3& degrees);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Turns the object so that its +z points along `direction` with world up (a zero
  // direction leaves the rotation as it is).
  void set_forward(const Vec3& direction);

  void translate_world(const Vec3& delta) { set_position(position() + delta); }
  void translate_local(const Vec3& delta) { set_position(position() + rotation() * delta); }
  // Turns by `degrees` about an axis given in the object's own axes, or in world axes.
  void rotate_local(const Vec3& axis, float degrees);
  void rotate_world(const Vec3& axis, float degrees);

  // Directions and points between local and world space. Directions ignore scale.
  Vec3 transform_direction(const Vec3& local_dir) const { return rotation() * local_dir; }
  Vec3 inverse_transform_direction(const Vec3& world_dir) const;
  Vec3 transform_point(const Vec3& local_point) const;
  Vec3 inverse_transform_point(const Vec3& world_point) const;

  // Hierarchy. None means the scene root. Refuses (error log) a parent that would make a cycle.
  Transform* parent() const { return parent_; }
  bool set_parent(Transform* parent, bool keep_world = true);
  Transform& root();
  const std::vector<Transform*>& children() const { return children_; }
  int child_count() const { return int(children_.size()); }
  Transform* child(int index) const;
  int sibling_index() const;
  // True when this is `other` or lies below it.
  bool is_child_of(const Transform& other) const;

  // The world's transform epoch at this transform's last change of placement or parent.
  // A cache of world placement is stale when this or an ancestor changed after it was made.
  uint64_t changed_epoch() const { settle(); return changed_epoch_; }
  bool changed_since(uint64_t epoch) const;
  // From now on every change of this transform's placement or parent is also written to the
  // world's move notes (World::noted_moves), so that a spatial index can learn what moved
  // without testing every object. Stays on for the transform's life.
  void watch_moves() { watched_ = true; }
  bool moves_watched() const { return watched_ != 0; }
  // Raised at every change of this transform's own placement or parent (not at its parents'):
  // a routine that holds this transform where it wants it can park on it in between.
  Signal& changes();
  bool has_change_listeners() const { return changes_ != nullptr; }

  // Marks the placement as owed by a DeferredPlacement component of this object: it is asked
  // to settle it before the next read or write. Transforms whose moves are watched, or that
  // someone listens to, should be placed at once instead (their notes go out on change).
  void defer_placement() { pending_ = 1; }
  bool placement_deferred() const { return pending_ != 0; }

 private:
  friend class World;
  friend class SceneObject;
  std::vector<Transform*> children_;
  // An epoch counts world changes one by one, so 62 bits never run out.
  Transform* parent_ = nullptr;
  uint64_t changed_epoch_ : 62 = 0;
  uint64_t watched_ : 1 = 0;
  mutable uint64_t pending_ : 1 = 0;  // a DeferredPlacement owes the placement
  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
  std::unique_ptr<Signal> changes_;  // made on first ask
  void touch();
  void settle() const {
    if (pending_) [[unlikely]] settle_now();
  }
  void settle_now() const;
};

}  // namespace engine
