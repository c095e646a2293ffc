#include "engine/physics/capsule_box.h"

#include <cmath>

namespace engine::detail {

std::optional<CapsuleBox> CapsuleBox::of(const btCollisionObject& box, const btCapsuleShape& capsule) {
  const btCollisionShape* shape = box.getCollisionShape();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE || capsule.getUpAxis() != 1) return std::nullopt;
  // Only a box whose y axis is exactly the world's keeps the capsule's segment parallel to its
  // own y axis (a turn about y alone leaves those four entries at zero).
  const btMatrix3x3& b = box.getWorldTransform().getBasis();
  if (b[0][1] != 0 || b[2][1] != 0 || b[1][0] != 0 || b[1][2] != 0) return std::nullopt;
  const auto& bt_box = *static_cast<const btBoxShape*>(shape);
  const btScalar half_segment = capsule.getHalfHeight();
  btVector3 core = bt_box.getHalfExtentsWithoutMargin();
  core.setY(core.y() + half_segment);
  return CapsuleBox(box.getWorldTransform(), core, half_segment, capsule.getMargin() + bt_box.getMargin(),
                    bt_box.getMargin());
}

CapsuleBox::Closest CapsuleBox::closest(const btVector3& center) const {
  const btVector3 p = placement_.invXform(center);
  btVector3 q(btClamped(p.x(), -core_.x(), core_.x()), btClamped(p.y(), -core_.y(), core_.y()),
              btClamped(p.z(), -core_.z(), core_.z()));
  const btVector3 off = p - q;
  const btScalar len2 = off.length2();
  btVector3 n(0, 0, 0);
  btScalar distance;
  if (len2 > 0) {
    const btScalar len = std::sqrt(len2);
    n = off / len;
    distance = len - rounding_;
  } else {
    // The segment reaches into the box's core: the way out is through the nearest face.
    int axis = 0;
    btScalar depth = core_.x() - std::abs(p.x());
    for (int i = 1; i < 3; ++i) {
      const btScalar d = core_[i] - std::abs(p[i]);
      if (d < depth) {
        depth = d;
        axis = i;
      }
    }
    n[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
    q[axis] = n[axis] * core_[axis];
    distance = -depth - rounding_;
  }
  // q lies on the stretched core; the box's own core point drops the stretch the segment
  // accounts for (along y, where the segment runs beside a side face, any height of the
  // overlap is as near: the one closest to the capsule's centre is taken).
  const btScalar box_half_y = core_.y() - half_segment_;
  q.setY(btClamped(q.y(), -box_half_y, box_half_y));
  return {distance, placement_.getBasis() * n, placement_ * (q + n * margin_)};
}

std::optional<CapsuleBox::Hit> CapsuleBox::cast(const btVector3& from, const btVector3& to) const {
  // As btContinuousConvexCollision::calcTimeOfImpact with a still box and a capsule that does
  // not turn: it stops within this distance of touching, after at most this many steps.
  constexpr btScalar kStopDistance = 0.001f;
  constexpr int kMaxSteps = 64;
  const btVector3 velocity = to - from;  // over the whole motion, as Bullet takes it
  const btVector3 towards_box = -velocity;
  if (towards_box.length() == 0) return std::nullopt;
  Closest c = closest(from);
  // Moving away from (or along) the box at the start: by convexity it never comes closer.
  if (towards_box.dot(c.normal) <= SIMD_EPSILON) return std::nullopt;
  btScalar lambda = 0;
  btScalar last = 0;
  int steps = 0;
  while (c.distance > kStopDistance) {
    const btScalar closing = towards_box.dot(c.normal);
    if (closing <= SIMD_EPSILON) return std::nullopt;
    lambda += c.distance / closing;
    if (lambda > 1 || lambda < 0 || lambda <= last) return std::nullopt;
    last = lambda;
    c = closest(from + velocity * lambda);
    if (++steps > kMaxSteps) return std::nullopt;
  }
  return Hit{lambda, c.normal, c.box_point};
}

}  // namespace engine::detail
