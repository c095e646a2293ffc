#pragma once
// Private to the physics module's .cpp files: the collision world and its records. Never
// include this from a public header (it brings Bullet).
#include <btBulletCollisionCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {

class Component;

inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

constexpr float kMinShapeExtent = 0.001f;  // shapes never get thinner than this

// A capsule along the y axis of a world radius and total height (both caps included): the
// capsule colliders' shape and the character mover's sweeps and overlap probes alike.
inline btCapsuleShape upright_capsule(float radius, float height) {
  const float r = std::max(radius, kMinShapeExtent);
  return btCapsuleShape(r, std::max(0.0f, height - 2 * r));
}

// The collision world's record of one registered collider.
struct PhysicsEntry {
  // What the sync reads of a moved entry besides Bullet's object comes first.
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's, kept here for the sync's quick scan
  uint64_t synced_epoch = 0;
  // The Rigidbody or CharacterMover whose body this collider belongs to, if any.
  Component* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  glm::vec3 built_scale{-1, -1, -1};
  bool shape_dirty = true;
  bool convex = false;
  bool in_world = false;
  bool placement_reported = false;  // a non-finite placement was logged
  bool queued = false;  // on the sync's list of entries to look at
  btCollisionObject object;
  uint64_t serial = 0;
  uint64_t order = 0;  // registration sequence: the sync updates entries in this order
  // The collider's transform and its parents when the entry was last filed under them.
  std::vector<const Transform*> chain;
  // Mesh colliders: the scaled copy of the mesh the shape reads (the shape goes first).
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;

  ~PhysicsEntry() { shape.reset(); }
};

// A trigger overlap, keyed by the two serials (lo < hi).
struct OverlapPair {
  uint64_t lo = 0, hi = 0;
  PhysicsEntry* a = nullptr;  // the trigger side (the lower serial when both are triggers)
  PhysicsEntry* b = nullptr;
  bool operator<(const OverlapPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool operator==(const OverlapPair& o) const { return lo == o.lo && hi == o.hi; }
};

struct Physics::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // Trigger overlaps come from contact tests, so the broadphase keeps no pair list.
  btNullPairCache pair_cache;
  btDbvtBroadphase broadphase{&pair_cache};
  btCollisionWorld collision_world{&dispatcher, &broadphase, &config};

  std::vector<std::unique_ptr<PhysicsEntry>> entries;  // registration order
  // The entries of trigger colliders, in registration order: the physics step looks for
  // overlaps from these alone, without reading every collider.
  std::vector<PhysicsEntry*> triggers;
  std::vector<Rigidbody*> bodies;                      // registration order
  // The non-kinematic ones among them, in the same order: the physics step flies these alone,
  // without reading every body.
  std::vector<Rigidbody*> flying;
  std::set<std::pair<uint64_t, uint64_t>> ignored;     // (lower serial, higher serial)
  std::vector<OverlapPair> overlaps;                   // sorted
  uint64_t synced_epoch = 0;
  uint64_t next_order = 0;
  // The entries filed under their transform and each of its parents (all watched), so that the
  // world's move notes lead to the entries that may have moved.
  std::unordered_map<const Transform*, std::vector<PhysicsEntry*>> filed;
  bool refile = false;     // some entry's chain changed: file everything again
  uint64_t notes_generation = ~0ull;
  size_t notes_read = 0;
  std::vector<PhysicsEntry*> to_check;
  // The entries that count a body (`PhysicsEntry::body` set), in registration order, so that
  // the physics step finds the live ones with a body without reading every entry.
  std::vector<PhysicsEntry*> with_body;
  std::vector<const PhysicsEntry*> bodied;  // the physics step's live entries with a body
  bool any_dirty = false;
  bool bodies_dirty = false;
  bool warned_bad_query = false;
  // Bumped whenever the broadphase's trees may have changed (a collider added, moved or gone,
  // a rebalance).
  uint64_t tree_changes = 0;
  // The broadphase leaves near the mover's latest queries (physics_queries.cpp).
  struct NearLeaves {
    uint64_t tree_changes = ~0ull;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<const btDbvtNode*> leaves;
    std::vector<const btDbvtNode*> stack;
  };
  NearLeaves near;
  const std::vector<const btDbvtNode*>& leaves_near(const btVector3& lo, const btVector3& hi);

  bool ignored_pair(const Collider& a, const Collider& b) const;
  bool queries_hit_triggers() const;
  void update_entry(PhysicsEntry& e, uint64_t epoch);
  void set_body(PhysicsEntry& e, Component* body);
  void file(PhysicsEntry& e);
  void unfile(PhysicsEntry& e);
  bool chain_unchanged(const PhysicsEntry& e) const;
  // `scale`: the placement's (absolute) scale, or a mesh's signed one.
  void rebuild_shape(PhysicsEntry& e, const glm::vec3& scale);
};

inline PhysicsEntry* entry_of(const btCollisionObject* o) {
  return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr;
}
inline PhysicsEntry* entry_of(const btBroadphaseProxy* p) {
  return p ? entry_of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

}  // namespace engine
