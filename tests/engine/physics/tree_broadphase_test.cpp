// The broadphase's own ray walk hands the ray's callback the same leaves, in the same order, as
// Bullet's walk over the same two trees: rays long and short, along an axis or not, thin or
// with a box's extent (as sweeps cast them), missing everything or crossing the whole field.
#include "engine/physics/tree_broadphase.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// What Bullet's own ray callback works out before a walk, and the proxies it is handed.
struct Recorder : btBroadphaseRayCallback {
  Recorder(const btVector3& from, const btVector3& to) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
  std::vector<const btBroadphaseProxy*> seen;
};

struct Field {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  engine::TreeBroadphase broadphase;
  std::vector<btBroadphaseProxy*> proxies;
  std::mt19937 rng{7};

  btVector3 point(float extent) {
    std::uniform_real_distribution<float> u(-extent, extent);
    return {u(rng), u(rng) * 0.1f, u(rng)};
  }
  void add(int n) {
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    for (int i = 0; i < n; ++i) {
      const btVector3 at = point(100), half(size(rng), size(rng), size(rng));
      proxies.push_back(broadphase.createProxy(at - half, at + half, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    }
  }
  // Leaves left alone for a step move into the static tree; moved ones go back.
  void settle_and_move(int moved) {
    broadphase.calculateOverlappingPairs(&dispatcher);
    broadphase.calculateOverlappingPairs(&dispatcher);
    for (int i = 0; i < moved; ++i) {
      btBroadphaseProxy* p = proxies[size_t(i) * 3 % proxies.size()];
      const btVector3 shift = point(2);
      broadphase.setAabb(p, p->m_aabbMin + shift, p->m_aabbMax + shift, &dispatcher);
    }
  }
  ~Field() {
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
  }
};

std::vector<const btBroadphaseProxy*> walk(btDbvtBroadphase& b, bool bullets, const btVector3& from,
                                           const btVector3& to, const btVector3& lo, const btVector3& hi) {
  Recorder r(from, to);
  if (bullets) {
    b.btDbvtBroadphase::rayTest(from, to, r, lo, hi);
  } else {
    b.rayTest(from, to, r, lo, hi);
  }
  return r.seen;
}

TEST(TreeBroadphase, RaysMeetTheLeavesBulletsWalkMeetsInItsOrder) {
  Field f;
  const btVector3 zero(0, 0, 0);
  EXPECT_TRUE(walk(f.broadphase, false, btVector3(0, 0, 0), btVector3(10, 0, 0), zero, zero).empty());
  f.add(1500);
  f.settle_and_move(400);
  ASSERT_GT(f.broadphase.m_sets[0].m_leaves, 0);
  ASSERT_GT(f.broadphase.m_sets[1].m_leaves, 0);
  std::uniform_real_distribution<float> length(0.5f, 250.0f);
  size_t met = 0;
  for (int i = 0; i < 2000; ++i) {
    const btVector3 from = f.point(120);
    btVector3 dir = f.point(1);
    if (i % 7 == 0) dir = btVector3(0, 0, (i % 2) ? 1.0f : -1.0f);  // along an axis
    if (dir.length2() < 1e-6f) continue;
    const btVector3 to = from + dir.normalized() * length(f.rng);
    const btVector3 half = (i % 3 == 0) ? btVector3(0.4f, 0.9f, 0.4f) : zero;  // a sweep's box
    const auto bullets = walk(f.broadphase, true, from, to, -half, half);
    EXPECT_EQ(walk(f.broadphase, false, from, to, -half, half), bullets) << "ray " << i;
    met += bullets.size();
  }
  EXPECT_GT(met, 2000u);  // the rays meet leaves, and some meet many
}

}  // namespace
