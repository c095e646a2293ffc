// The closed-form capsule-against-upright-box cast and overlap agree with Bullet's own convex
// cast and contact test on the same shapes: faces, rounded edges and corners, turned boxes,
// starts that touch or overlap, and motions that leave, graze or stop short.
#include "engine/physics/capsule_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using engine::detail::CapsuleBox;

// A box in a collision world of its own, and Bullet's answers about a capsule near it.
struct Scene {
  Scene(const btVector3& half, btScalar yaw_degrees, const btVector3& at) : box(half) {
    box.setMargin(0.04f);
    object.setCollisionShape(&box);
    object.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), yaw_degrees * SIMD_PI / 180), at));
    world.addCollisionObject(&object);
  }
  std::optional<CapsuleBox::Hit> bullet_cast(const btCapsuleShape& capsule, const btVector3& from,
                                             const btVector3& to) {
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return std::nullopt;
    return CapsuleBox::Hit{cb.m_closestHitFraction, cb.m_hitNormalWorld, cb.m_hitPointWorld};
  }
  // The deepest contact's signed distance and normal towards the capsule (none when apart).
  std::optional<std::pair<btScalar, btVector3>> bullet_contact(btCapsuleShape& capsule, const btVector3& at) {
    struct Deepest : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        const btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (!found || cp.getDistance() < deepest.first) deepest = {cp.getDistance(), n};
        found = true;
        return 0;
      }
      const btCollisionObject* probe = nullptr;
      bool found = false;
      std::pair<btScalar, btVector3> deepest{0, btVector3(0, 0, 0)};
    } cb;
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    cb.probe = &probe;
    world.contactTest(&probe, cb);
    if (!cb.found) return std::nullopt;
    return cb.deepest;
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape box;
  btCollisionObject object;
};

struct CastCase {
  const char* what;
  btScalar yaw;
  btVector3 from, to;  // the capsule's centre; the box is 4 x 1 x 4 at (0, -0.5, 0)
  btScalar point_tolerance = 2e-3f;  // a start inside the core: the point is the depth solver's pick
};

TEST(CapsuleBox, CastsAsBulletsConvexCastDoes) {
  // 2 m tall, 0.5 m radius: its lowest point is 1 m below the centre.
  const CastCase cases[] = {
      {"down onto the top face", 0, {0.3f, 1.5f, -0.7f}, {0.3f, 0.5f, -0.7f}},
      {"down, stopping short", 0, {0, 1.5f, 0}, {0, 1.2f, 0}},
      {"down from a hair above the face", 0, {0, 1.0005f, 0}, {0, 0.7f, 0}},
      {"down onto the rounded edge", 0, {2.3f, 1.5f, 0}, {2.3f, 0.5f, 0}},
      {"down onto the rounded corner", 0, {2.2f, 1.5f, 2.25f}, {2.2f, 0.5f, 2.25f}},
      {"sideways into the side face", 0, {3.5f, 0.2f, 0.5f}, {1.5f, 0.2f, 0.5f}},
      {"sideways into a vertical edge", 0, {3.0f, 0.5f, 3.0f}, {1.0f, 0.5f, 1.0f}},
      {"up and away", 0, {0, 1.02f, 0}, {0, 1.32f, 0}},
      {"along the top face", 0, {0, 1.02f, 0}, {1.0f, 1.02f, 0}},
      {"along the side face", 0, {2.52f, 0, 0}, {2.52f, 0, 1.5f}},
      {"past the box", 0, {3.5f, 0.5f, -3}, {3.5f, 0.5f, 3}},
      {"from inside the rounding", 0, {0, 0.99f, 0}, {0, 0.5f, 0}},
      {"from deep inside", 0, {0, 0.2f, 0.3f}, {0.5f, -0.2f, 0.3f}, 0.01f},
      {"turned box, diagonal onto its edge", 30, {2.4f, 1.6f, 1.6f}, {1.4f, 0.6f, 0.9f}},
      {"quarter-turned box, into its side", 90, {0.4f, 0.3f, 3.5f}, {0.4f, 0.3f, 1.0f}},
  };
  btCapsuleShape capsule(0.5f, 1.0f);
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s({2, 0.5f, 2}, c.yaw, {0, -0.5f, 0});
    const auto box = CapsuleBox::of(s.object, capsule);
    ASSERT_TRUE(box.has_value());
    const auto ours = box->cast(c.from, c.to);
    const auto theirs = s.bullet_cast(capsule, c.from, c.to);
    ASSERT_EQ(ours.has_value(), theirs.has_value());
    if (!ours) continue;
    const btScalar length = (c.to - c.from).length();
    EXPECT_NEAR(ours->fraction * length, theirs->fraction * length, 2e-4f);
    EXPECT_NEAR(ours->normal.dot(theirs->normal), 1.0f, 1e-4f);
    // Beside a side face every height of the overlap is as near: only the ground's point is read.
    if (ours->normal.y() > 0.05f) {
      EXPECT_LT((ours->point - theirs->point).length(), c.point_tolerance);
    }
  }
}

TEST(CapsuleBox, OverlapsAsBulletsContactTestDoes) {
  const btVector3 centres[] = {{0, 0.98f, 0},   {0, 1.01f, 0},      {2.3f, 0.8f, 0}, {2.45f, 0, 1},
                               {2.2f, 0.9f, 2.2f}, {0, 0.4f, 0.2f}, {1.9f, 0.3f, -1.5f}};
  btCapsuleShape capsule(0.5f, 1.0f);
  for (const btScalar yaw : {0.0f, 30.0f}) {
    Scene s({2, 0.5f, 2}, yaw, {0, -0.5f, 0});
    const auto box = CapsuleBox::of(s.object, capsule);
    ASSERT_TRUE(box.has_value());
    for (const btVector3& at : centres) {
      SCOPED_TRACE(::testing::Message() << "yaw " << yaw << " at " << at.x() << " " << at.y() << " " << at.z());
      const CapsuleBox::Closest ours = box->closest(at);
      const auto theirs = s.bullet_contact(capsule, at);
      // Bullet reports contacts within its breaking threshold, so an overlap it must report.
      if (ours.distance < 0) {
        ASSERT_TRUE(theirs.has_value());
        EXPECT_NEAR(ours.distance, theirs->first, 1e-4f);
        EXPECT_NEAR(ours.normal.dot(theirs->second), 1.0f, 1e-4f);
      } else if (theirs) {
        EXPECT_GE(theirs->first, -1e-4f);
      }
    }
  }
}

TEST(CapsuleBox, LeavesTiltedBoxesAndOtherShapesToBullet) {
  btCapsuleShape capsule(0.5f, 1.0f);
  btBoxShape box({1, 1, 1});
  btCollisionObject o;
  o.setCollisionShape(&box);
  o.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), 0.14f), btVector3(0, 0, 0)));
  EXPECT_FALSE(CapsuleBox::of(o, capsule).has_value());
  btSphereShape sphere(1);
  o.setCollisionShape(&sphere);
  o.setWorldTransform(btTransform::getIdentity());
  EXPECT_FALSE(CapsuleBox::of(o, capsule).has_value());
}

}  // namespace
