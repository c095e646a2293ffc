#pragma once
// Private to the physics module's .cpp files (it brings Bullet).
#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine {

// Bullet's two-tree broadphase with a ray walk that waits less on memory. Bullet's walk pops a
// node, then reads it to test it, so each step down waits for one node; this one tests both
// children of a node it opens, whose reads overlap, and asks for the children of those that
// pass before it gets to them. The leaves it finds are then handed to the ray's callback, after
// what the callback reads of each has been asked for. It tests the same nodes with the same
// arithmetic (the tree's own box test) and hands on the same leaves in the same order: the
// dynamic tree's, then the static one's, the second child's before the first's.
class TreeBroadphase final : public btDbvtBroadphase {
 public:
  using btDbvtBroadphase::btDbvtBroadphase;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabb_min, const btVector3& aabb_max) override;

 private:
  std::vector<const btDbvtNode*> stack_;
  std::vector<const btDbvtNode*> leaves_;
};

}  // namespace engine
