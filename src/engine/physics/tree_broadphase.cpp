#include "engine/physics/tree_broadphase.h"

#include <utility>

namespace engine {
namespace {

struct RayBox {
  const btVector3& from;
  const btBroadphaseRayCallback& ray;
  const btVector3& aabb_min;
  const btVector3& aabb_max;
  // The tree's own ray walk's test of a node, as it writes it.
  bool meets(const btDbvtNode* node) const {
    const btVector3 bounds[2] = {node->volume.Mins() - aabb_max, node->volume.Maxs() - aabb_min};
    btScalar tmin = 1.f;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max);
  }
};

void ask_for_children(const btDbvtNode* node) {
  if (!node->isinternal()) return;
  __builtin_prefetch(node->childs[0]);
  __builtin_prefetch(node->childs[1]);
}

// Appends the leaves of `tree` the ray's box meets, in the order the tree's own walk meets them:
// that walk pops a node, tests it and pushes its children, first then second; here a node's
// children are tested when it is opened and pushed only if they pass, which leaves the order of
// those that pass as it was.
void gather(const btDbvt& tree, const RayBox& box, std::vector<const btDbvtNode*>& stack,
            std::vector<const btDbvtNode*>& leaves) {
  if (!tree.m_root || !box.meets(tree.m_root)) return;
  stack.assign(1, tree.m_root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    if (!node->isinternal()) {
      leaves.push_back(node);
      continue;
    }
    const btDbvtNode* first = node->childs[0];
    const btDbvtNode* second = node->childs[1];
    const bool first_meets = box.meets(first);
    const bool second_meets = box.meets(second);
    if (first_meets) {
      ask_for_children(first);
      stack.push_back(first);
    }
    if (second_meets) {
      ask_for_children(second);
      stack.push_back(second);
    }
  }
}

// A collision world's proxies lead to its collision objects (none for a bare broadphase's).
const void* client_of(const btDbvtNode* leaf) {
  return static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject;
}

}  // namespace

void TreeBroadphase::rayTest(const btVector3& from, const btVector3& /*to*/, btBroadphaseRayCallback& callback,
                             const btVector3& aabb_min, const btVector3& aabb_max) {
  // Taken for the call, so that a callback that casts a ray of its own cannot disturb it.
  std::vector<const btDbvtNode*> leaves = std::move(leaves_);
  leaves.clear();
  const RayBox box{from, callback, aabb_min, aabb_max};
  for (const btDbvt& tree : m_sets) gather(tree, box, stack_, leaves);
  // The callback reads each leaf's proxy, its collision object (the first lines, where its
  // transform and shape lie, and the line of its user pointer and broadphase handle) and what
  // the user pointer leads to. A ray meets a handful of leaves: all of each stage is asked for
  // at once, so that those fetches overlap.
  for (const btDbvtNode* leaf : leaves) __builtin_prefetch(leaf->data);
  for (const btDbvtNode* leaf : leaves) {
    if (const char* o = static_cast<const char*>(client_of(leaf))) {
      for (int line = 0; line < 5; ++line) __builtin_prefetch(o + 64 * line);
    }
  }
  for (const btDbvtNode* leaf : leaves) {
    if (const void* o = client_of(leaf)) __builtin_prefetch(static_cast<const btCollisionObject*>(o)->getUserPointer());
  }
  for (const btDbvtNode* leaf : leaves) callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  leaves_ = std::move(leaves);
}

}  // namespace engine
