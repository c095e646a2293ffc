#pragma once
// Private to the physics module's .cpp files (it brings Bullet): an upright capsule against a
// box that stands upright (turned about y at most), in closed form.
//
// The mover's sweeps and overlap tests meet boxes far more than anything else, and Bullet's
// general convex cast spends most of its time in GJK there. Bullet sees the capsule as its
// core segment grown by its radius and the box as its core grown by its margin. With the
// segment parallel to the box's y axis their distance is a point's distance from the box's core
// stretched along y by the half segment, less both roundings: a clamp and a square root.
#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine::detail {

class CapsuleBox {
 public:
  // Null unless `box` is a btBoxShape whose y axis is the world's.
  static std::optional<CapsuleBox> of(const btCollisionObject& box, const btCapsuleShape& capsule);

  struct Closest {
    btScalar distance;     // negative when they overlap
    btVector3 normal;      // unit, from the box towards the capsule
    btVector3 box_point;   // on the box's rounded surface
  };
  // The closest points with the capsule's centre at `center` (world space).
  Closest closest(const btVector3& center) const;

  struct Hit {
    btScalar fraction;
    btVector3 normal;
    btVector3 point;
  };
  // The capsule's centre moved from `from` to `to`: Bullet's own conservative advancement (the
  // same early outs, steps and stopping distance as its continuous convex cast), each step with
  // the exact distance in place of GJK's. Nothing when the motion leaves the box or stops short.
  std::optional<Hit> cast(const btVector3& from, const btVector3& to) const;

 private:
  CapsuleBox(const btTransform& placement, const btVector3& core, btScalar half_segment, btScalar rounding,
             btScalar margin)
      : placement_(placement), core_(core), half_segment_(half_segment), rounding_(rounding), margin_(margin) {}

  btTransform placement_;  // the box's
  btVector3 core_;         // half extents of the box's core stretched by the half segment along y
  btScalar half_segment_;  // of the capsule's core segment
  btScalar rounding_;      // capsule radius plus box margin
  btScalar margin_;        // the box's
};

}  // namespace engine::detail
