// Ray casts, overlaps and sweeps: the game's queries against layer masks, and the obstacle
// sweeps that movers and thrown bodies move by.
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/capsule_box.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Which colliders a query may meet: the game's (by layer, triggers only when asked for) or the
// obstacles of a mover or body (`self` set). A plain value rather than a std::function: the
// mover asks several queries a frame, and its filter's captures would be allocated each time.
struct Accept {
  bool operator()(const PhysicsEntry* e) const {
    if (!e || !e->in_world) return false;
    const Collider& c = *e->collider;
    if (self) {
      if (&c == self || c.is_trigger() || !c.active_and_enabled()) return false;
      if (&c.object() == &self->object()) return false;
      if (self_body && e->body == self_body) return false;
      return !m->ignored_pair(*self, c);
    }
    if (!c.active_and_enabled() || (c.is_trigger() && !triggers)) return false;
    const int layer = c.layer();
    return 0 <= layer && layer < 32 && ((mask >> layer) & 1u) != 0;
  }
  uint32_t mask = 0;
  bool triggers = false;
  const Physics::Impl* m = nullptr;
  const Collider* self = nullptr;
  const Component* self_body = nullptr;
};

Accept layer_filter(uint32_t mask, bool triggers) { return Accept{mask, triggers, nullptr, nullptr, nullptr}; }

struct RayHitRecord {
  const PhysicsEntry* entry;
  float fraction;
  btVector3 normal;
};

// Nearer first; at the same distance the lower serial. Results never depend on the order in
// which Bullet's broadphase trees hand out their candidates (that order follows the trees'
// shape, which follows when and how far colliders moved).
bool nearer(float fraction, const PhysicsEntry* e, float best, const PhysicsEntry* best_entry) {
  if (!best_entry) return true;
  if (fraction != best) return fraction < best;
  return e && e->serial < best_entry->serial;
}

// What Bullet's narrow phase is told is the nearest so far: just past the nearest, so that a hit
// at the same distance still comes in and the serials decide.
btScalar admitting_ties(btScalar fraction) { return std::nextafter(fraction, btScalar(2)); }

struct RayHits : btCollisionWorld::RayResultCallback {
  RayHits(Accept a, bool all_hits) : accept(std::move(a)), all(all_hits) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(entry_of(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    const RayHitRecord hit{entry_of(r.m_collisionObject), r.m_hitFraction, n};
    if (all) {
      hits.push_back(hit);
      return m_closestHitFraction;  // keep going: every hit is wanted
    }
    if (hits.empty() || nearer(hit.fraction, hit.entry, hits[0].fraction, hits[0].entry)) hits.assign(1, hit);
    m_closestHitFraction = admitting_ties(hits[0].fraction);
    return m_closestHitFraction;
  }
  Accept accept;
  bool all;
  std::vector<RayHitRecord> hits;
};

struct SweepClosest : btCollisionWorld::ConvexResultCallback {
  SweepClosest(Accept a, const btVector3& direction, bool obstacles_only)
      : accept(std::move(a)), dir(direction), obstacles(obstacles_only) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(entry_of(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n = normal_in_world
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Bullet gives sweep hit points in world space.
    return record(*r.m_hitCollisionObject, r.m_hitFraction, n, r.m_hitPointLocal);
  }
  btScalar record(const btCollisionObject& o, btScalar fraction, btVector3 n, const btVector3& p) {
    if (n.length2() > 0) n.normalize();
    // A surface the motion leaves or slides along is no obstacle.
    if (obstacles && n.dot(dir) > -1e-3f) return m_closestHitFraction;
    const PhysicsEntry* e = entry_of(&o);
    if (!nearer(fraction, e, best, entry)) return m_closestHitFraction;
    best = fraction;
    m_closestHitFraction = admitting_ties(fraction);
    entry = e;
    normal = n;
    point = p;
    return m_closestHitFraction;
  }
  Accept accept;
  btVector3 dir;
  bool obstacles;
  btScalar best = 1;  // the nearest hit's fraction, once `entry` is set
  const PhysicsEntry* entry = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

struct Contacts : btCollisionWorld::ContactResultCallback {
  Contacts(Accept a, const btCollisionObject* probe) : accept(std::move(a)), self(probe) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return accept(entry_of(proxy)); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const bool self_first = w0->getCollisionObject() == self;
    const btCollisionObject* other = self_first ? w1->getCollisionObject() : w0->getCollisionObject();
    // The normal points from the second object to the first: turn it towards the probe.
    record(entry_of(other), cp.getDistance(), self_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
    return 0;
  }
  void record(const PhysicsEntry* e, float d, const btVector3& towards_probe) {
    if (d >= 0) return;
    if (e) found.push_back(e);
    // Deeper first; at the same depth the lower serial (a collider's own points come in its
    // shape's order, which the broadphase does not touch).
    if (d < deepest || (d == deepest && e && deepest_entry && e->serial < deepest_entry->serial)) {
      deepest = d;
      deepest_entry = e;
      out = towards_probe;
    }
  }
  Accept accept;
  const btCollisionObject* self;
  std::vector<const PhysicsEntry*> found;
  float deepest = 0;
  const PhysicsEntry* deepest_entry = nullptr;
  btVector3 out{0, 0, 0};
};

// The mover's sweep. Upright boxes, nearly all it meets, are cast here in closed form with
// Bullet's own stepping (capsule_box.h); any other shape goes on to Bullet's convex cast. The
// candidates are Bullet's broadphase's either way; their order does not matter (`nearer`).
struct CapsuleSweep : SweepClosest {
  CapsuleSweep(Accept a, const btVector3& direction, const btCapsuleShape& capsule, const btVector3& start,
               const btVector3& end)
      : SweepClosest(std::move(a), direction, true), shape(capsule), from(start), to(end) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entry_of(proxy);
    if (!accept(e)) return false;
    const auto box = detail::CapsuleBox::of(e->object, shape);
    if (!box) return true;
    // As Bullet's cast: a hit counts only when nearer than the nearest so far (or as near).
    if (const auto hit = box->cast(from, to); hit && hit->fraction < m_closestHitFraction) {
      // Bullet asks this through a const callback; the sweep that owns it is not const.
      const_cast<CapsuleSweep*>(this)->record(e->object, hit->fraction, hit->normal, hit->point);
    }
    return false;  // answered here
  }
  const btCapsuleShape& shape;
  btVector3 from, to;
};

// The mover's overlap test, upright boxes answered here in closed form as above.
struct CapsuleContacts : Contacts {
  CapsuleContacts(Accept a, const btCollisionObject* probe, const btCapsuleShape& capsule)
      : Contacts(std::move(a), probe), shape(capsule) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = entry_of(proxy);
    if (!accept(e)) return false;
    const auto box = detail::CapsuleBox::of(e->object, shape);
    if (!box) return true;
    const detail::CapsuleBox::Closest c = box->closest(self->getWorldTransform().getOrigin());
    // Bullet asks this through a const callback; the test that owns it is not const.
    const_cast<CapsuleContacts*>(this)->record(e, c.distance, c.normal);
    return false;  // answered here
  }
  const btCapsuleShape& shape;
};

}  // namespace

// A mover asks several queries a frame about one small region, and each of Bullet's tree walks
// costs more than the narrow phase that follows. So the leaves near the region are gathered
// once: a query that tests these with its walk's own leaf test meets the same candidates (the
// queries' results do not depend on their order). The list serves regions within it until the
// trees change.
const std::vector<const btDbvtNode*>& Physics::Impl::leaves_near(const btVector3& lo, const btVector3& hi) {
  constexpr btScalar kReach = 1;       // metres gathered beyond the region asked for
  constexpr btScalar kSlack = 1e-3f;   // a region must lie this far inside to be served
  const btVector3 slack(kSlack, kSlack, kSlack);
  if (near.tree_changes == tree_changes) {
    btVector3 in_lo = near.lo + slack, in_hi = near.hi - slack;
    in_lo.setMax(lo);
    in_hi.setMin(hi);
    if (in_lo == lo && in_hi == hi) return near.leaves;  // within the list's region
  }
  near.tree_changes = tree_changes;
  near.lo = lo - btVector3(kReach, kReach, kReach);
  near.hi = hi + btVector3(kReach, kReach, kReach);
  near.leaves.clear();
  const btDbvtVolume region = btDbvtVolume::FromMM(near.lo, near.hi);
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    near.stack.assign(1, tree.m_root);
    while (!near.stack.empty()) {
      const btDbvtNode* n = near.stack.back();
      near.stack.pop_back();
      if (!Intersect(n->volume, region)) continue;
      if (n->isinternal()) {
        near.stack.push_back(n->childs[0]);
        near.stack.push_back(n->childs[1]);
      } else {
        near.leaves.push_back(n);
      }
    }
  }
  return near.leaves;
}

// ---------------------------------------------------------------- the game's queries

namespace {

struct RayInput {
  glm::vec3 origin, dir;
  float length;
};

std::optional<RayInput> ray_input(bool& warned, const glm::vec3& origin, const glm::vec3& direction,
                                  float max_distance) {
  if (!finite(origin) || !finite(direction) || std::isnan(max_distance)) {
    if (!warned) log_warning("Physics query with a non-finite origin, direction or length: it finds nothing");
    warned = true;
    return std::nullopt;
  }
  if (!(max_distance > 0)) return std::nullopt;
  const float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
  return RayInput{origin, direction / len, std::min(max_distance, kMaxQueryDistance)};
}

RaycastHit make_hit(const PhysicsEntry& e, const glm::vec3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  h.collider = e.collider;
  h.object = &e.collider->object();
  h.transform = &e.collider->transform();
  h.point = point;
  const glm::vec3 n = to_glm(normal);
  h.normal = glm::dot(n, n) > 0 ? glm::normalize(n) : n;
  h.distance = distance;
  return h;
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                           uint32_t mask) {
  // The nearest of all hits; Bullet's closest-hit pruning finds the same one.
  auto in = ray_input(impl_->warned_bad_query, origin, direction, max_distance);
  if (!in) return std::nullopt;
  sync();
  RayHits cb(layer_filter(mask, impl_->queries_hit_triggers()), false);
  impl_->collision_world.rayTest(to_bt(in->origin), to_bt(in->origin + in->dir * in->length), cb);
  if (cb.hits.empty()) return std::nullopt;
  const RayHitRecord& r = cb.hits.front();
  const float d = r.fraction * in->length;
  return make_hit(*r.entry, in->origin + in->dir * d, r.normal, d);
}

std::vector<RaycastHit> Physics::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                             uint32_t mask) {
  std::vector<RaycastHit> out;
  auto in = ray_input(impl_->warned_bad_query, origin, direction, max_distance);
  if (!in) return out;
  sync();
  RayHits cb(layer_filter(mask, impl_->queries_hit_triggers()), true);
  impl_->collision_world.rayTest(to_bt(in->origin), to_bt(in->origin + in->dir * in->length), cb);
  // Stable: a mesh's hits at one distance keep its own order.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.entry->serial < b.entry->serial;
  });
  out.reserve(cb.hits.size());
  for (const RayHitRecord& r : cb.hits) {
    const float d = r.fraction * in->length;
    out.push_back(make_hit(*r.entry, in->origin + in->dir * d, r.normal, d));
  }
  return out;
}

std::vector<Collider*> Physics::overlap_sphere(const glm::vec3& center, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  if (!finite(center) || !std::isfinite(radius)) {
    if (!impl_->warned_bad_query) log_warning("Physics query with a non-finite centre or radius: it finds nothing");
    impl_->warned_bad_query = true;
    return out;
  }
  if (!(radius > 0)) return out;
  sync();
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  Contacts cb(layer_filter(mask, impl_->queries_hit_triggers()), &probe);
  impl_->collision_world.contactTest(&probe, cb);
  for (const PhysicsEntry* e : cb.found) out.push_back(e->collider);
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<RaycastHit> Physics::sphere_cast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float max_distance, uint32_t mask) {
  auto in = ray_input(impl_->warned_bad_query, origin, direction, max_distance);
  if (!in || !(radius > 0) || !std::isfinite(radius)) return std::nullopt;
  sync();
  btSphereShape shape(radius);
  SweepClosest cb(layer_filter(mask, impl_->queries_hit_triggers()), to_bt(in->dir), false);
  const btTransform from(btQuaternion::getIdentity(), to_bt(in->origin));
  const btTransform to(btQuaternion::getIdentity(), to_bt(in->origin + in->dir * in->length));
  impl_->collision_world.convexSweepTest(&shape, from, to, cb);
  if (!cb.entry) return std::nullopt;
  return make_hit(*cb.entry, to_glm(cb.point), cb.normal, cb.best * in->length);
}

// ---------------------------------------------------------------- obstacles for movers and bodies

namespace {

Accept obstacle_filter(const Physics::Impl& m, const Collider& self, const Component* self_body) {
  return Accept{0, false, &m, &self, self_body};
}

std::optional<Physics::SweepHit> to_sweep_hit(const SweepClosest& cb, float length) {
  if (!cb.entry) return std::nullopt;
  return Physics::SweepHit{cb.best * length, to_glm(cb.point), to_glm(cb.normal),
                           cb.entry->collider};
}

}  // namespace

std::optional<Physics::SweepHit> Physics::sweep_capsule(const Collider& self, const glm::vec3& center, float radius,
                                                        float height, const glm::vec3& motion) {
  const float length = glm::length(motion);
  if (!(length > 1e-7f) || !finite(center) || !finite(motion)) return std::nullopt;
  sync();
  const btCapsuleShape shape = upright_capsule(radius, height);
  const btTransform from(btQuaternion::getIdentity(), to_bt(center));
  const btTransform to(btQuaternion::getIdentity(), to_bt(center + motion));
  CapsuleSweep cb(obstacle_filter(*impl_, self, self.entry_ ? self.entry_->body : nullptr), to_bt(motion / length),
                  shape, from.getOrigin(), to.getOrigin());
  // btCollisionWorld::convexSweepTest's broadphase step over the leaves near the mover: the
  // centre's path against each leaf's box grown by the capsule's, as its tree walk tests them.
  btVector3 shape_lo, shape_hi;
  shape.getAabb(btTransform::getIdentity(), shape_lo, shape_hi);
  const btVector3 path = to.getOrigin() - from.getOrigin();
  const btVector3 dir = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    signs[i] = inverse[i] < btScalar(0);
  }
  const btScalar lambda_max = dir.dot(path);
  btVector3 lo = from.getOrigin(), hi = from.getOrigin();
  lo.setMin(to.getOrigin());
  hi.setMax(to.getOrigin());
  for (const btDbvtNode* leaf : impl_->leaves_near(lo + shape_lo, hi + shape_hi)) {
    const btVector3 bounds[2] = {leaf->volume.Mins() - shape_hi, leaf->volume.Maxs() - shape_lo};
    btScalar tmin = 1;
    if (!btRayAabb2(from.getOrigin(), inverse, signs, bounds, tmin, 0, lambda_max)) continue;
    auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
    if (cb.needsCollision(o->getBroadphaseHandle())) {
      btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb, 0);
    }
  }
  return to_sweep_hit(cb, length);
}

std::optional<Physics::SweepHit> Physics::sweep_collider(const Collider& self, const glm::vec3& motion) {
  const float length = glm::length(motion);
  if (!(length > 1e-7f) || !finite(motion)) return std::nullopt;
  sync();
  const PhysicsEntry* e = self.physics_ == this ? self.entry_ : nullptr;
  if (!e || !e->in_world || !e->convex) return std::nullopt;
  SweepClosest cb(obstacle_filter(*impl_, self, e->body), to_bt(motion / length), true);
  const btTransform from = e->object.getWorldTransform();
  btTransform to = from;
  to.setOrigin(from.getOrigin() + to_bt(motion));
  impl_->collision_world.convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), from, to, cb);
  return to_sweep_hit(cb, length);
}

std::optional<Physics::SweepHit> Physics::obstacle_ray(const Collider& self, const glm::vec3& origin,
                                                       const glm::vec3& direction, float distance) {
  auto in = ray_input(impl_->warned_bad_query, origin, direction, distance);
  if (!in) return std::nullopt;
  sync();
  RayHits cb(obstacle_filter(*impl_, self, self.entry_ ? self.entry_->body : nullptr), false);
  impl_->collision_world.rayTest(to_bt(in->origin), to_bt(in->origin + in->dir * in->length), cb);
  if (cb.hits.empty()) return std::nullopt;
  const RayHitRecord& r = cb.hits.front();
  const float d = r.fraction * in->length;
  glm::vec3 n = to_glm(r.normal);
  if (glm::dot(n, n) > 0) n = glm::normalize(n);
  return SweepHit{d, in->origin + in->dir * d, n, r.entry->collider};
}

std::optional<Physics::Penetration> Physics::capsule_penetration(const Collider& self, const glm::vec3& center,
                                                                 float radius, float height) {
  if (!finite(center)) return std::nullopt;
  sync();
  btCapsuleShape shape = upright_capsule(radius, height);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  const Accept accept = obstacle_filter(*impl_, self, self.entry_ ? self.entry_->body : nullptr);
  CapsuleContacts cb(accept, &probe, shape);
  // btCollisionWorld::contactTest's broadphase step over the leaves near the mover; a candidate
  // that is not an upright box sends the whole test to Bullet.
  btVector3 lo, hi;
  shape.getAabb(probe.getWorldTransform(), lo, hi);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  bool closed_form = true;
  for (const btDbvtNode* leaf : impl_->leaves_near(lo, hi)) {
    if (!Intersect(leaf->volume, box)) continue;
    if (cb.needsCollision(static_cast<btBroadphaseProxy*>(leaf->data))) {
      closed_form = false;
      break;
    }
  }
  const auto answer = [](const Contacts& c) -> std::optional<Penetration> {
    if (c.deepest > -1e-4f || c.out.length2() <= 0) return std::nullopt;
    return Penetration{glm::normalize(to_glm(c.out)), -c.deepest};
  };
  if (closed_form) return answer(cb);
  CapsuleContacts full(accept, &probe, shape);
  impl_->collision_world.contactTest(&probe, full);
  return answer(full);
}

}  // namespace engine
