// The physics service: registration, keeping the collision world in step with the scene,
// thrown bodies and trigger events. Queries live in physics_queries.cpp.
#include "engine/physics/physics.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/capsule_box.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

constexpr float kBoxMargin = 0.04f;   // Bullet's default, kept inside the box
constexpr float kBodySkin = 0.005f;   // a thrown body stops this short of what it hits
// A collider that has moved gets a broadphase box this much larger all round, and keeps it while
// its shape's box stays inside: an NPC walks 6 cm a frame, past Bullet's own 5 cm margin, and
// each step out of its box moved its leaf in the tree, the sync's main cost; now it moves every
// ten frames or so. Queries meet the extra candidates and their narrow phase turns them down;
// no result depends on the trees' shape.
constexpr btScalar kMovingMargin = 0.5f;

// Bullet's updateSingleAabb with the larger box for moving colliders.
void update_broadphase_box(btCollisionWorld& world, btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= contact;
  hi += contact;
  if ((hi - lo).length2() >= btScalar(1e12)) {
    world.updateSingleAabb(&o);  // Bullet's own handling of a collider too large to move
    return;
  }
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  const bool inside = proxy->m_aabbMin.x() <= lo.x() && proxy->m_aabbMin.y() <= lo.y() &&
                      proxy->m_aabbMin.z() <= lo.z() && hi.x() <= proxy->m_aabbMax.x() &&
                      hi.y() <= proxy->m_aabbMax.y() && hi.z() <= proxy->m_aabbMax.z();
  if (inside) {
    // The same box again: Bullet leaves the leaf where it is, and keeps the collider among its
    // moving ones (otherwise it would file it with the still ones and back at its next move).
    lo = proxy->m_aabbMin;
    hi = proxy->m_aabbMax;
  } else {
    const btVector3 fat(kMovingMargin, kMovingMargin, kMovingMargin);
    lo -= fat;
    hi += fat;
  }
  world.getBroadphase()->setAabb(proxy, lo, hi, world.getDispatcher());
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

std::string describe_collider(const Physics& p, const Collider& c) {
  return fmt::format("{} on '{}' (layer {})", c.type_name(), c.object().name(), p.layer_name(c.layer()));
}

// A size field that is negative or not finite is reported and read as 0.
float checked(const Physics& p, const Collider& c, const char* field, float value) {
  if (std::isfinite(value) && value >= 0) return value;
  log_errorf("{}: {} is {}; it must be a finite number >= 0, so 0 is used", describe_collider(p, c), field, value);
  return 0.0f;
}

// The Rigidbody or CharacterMover this collider's body belongs to: the nearest one on the
// collider's object or an ancestor.
Component* find_body(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->object().components()) {
      if (!comp->active_and_enabled()) continue;
      if (dynamic_cast<CharacterMover*>(comp.get()) || dynamic_cast<Rigidbody*>(comp.get())) return comp.get();
    }
  }
  return nullptr;
}

std::pair<uint64_t, uint64_t> pair_key(const Collider& a, const Collider& b) {
  const uint64_t sa = a.serial(), sb = b.serial();
  return sa < sb ? std::pair(sa, sb) : std::pair(sb, sa);
}

}  // namespace

// ---------------------------------------------------------------- impl

Physics::Impl::Impl(World& w) : world(w) {
  // Moving or adding a proxy would otherwise search both trees for the pairs it now makes,
  // only for the null pair cache to drop them. The searches only read the trees, so skipping
  // them leaves the trees, and every query's hits and their order, as they were.
  broadphase.m_deferedcollide = true;
}

Physics::Impl::~Impl() {
  for (auto& e : entries) {
    if (e->in_world) collision_world.removeCollisionObject(&e->object);
    e->collider->physics_ = nullptr;
    e->collider->entry_ = nullptr;
  }
  for (Rigidbody* b : bodies) b->physics_ = nullptr;
}

bool Physics::Impl::ignored_pair(const Collider& a, const Collider& b) const {
  if (ignored.empty()) return false;
  return ignored.count(pair_key(a, b)) != 0;
}

bool Physics::Impl::queries_hit_triggers() const {
  const auto* settings = world.find_service<ProjectSettings>();
  return settings && settings->queries_hit_triggers;
}

void Physics::Impl::rebuild_shape(PhysicsEntry& e, const glm::vec3& scale) {
  const Physics& owner = world.service<Physics>();
  const Collider& c = *e.collider;
  const ColliderShape s = c.shape();
  if (e.in_world) {
    collision_world.removeCollisionObject(&e.object);
    e.in_world = false;
  }
  e.shape.reset();
  e.mesh_array.reset();
  e.mesh_vertices.clear();
  e.mesh_indices.clear();
  e.convex = s.kind != ColliderShape::Kind::Mesh;
  e.built_scale = scale;  // a shape that cannot be built is not retried until something changes
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const glm::vec3 size(checked(owner, c, "size.x", s.size.x), checked(owner, c, "size.y", s.size.y),
                           checked(owner, c, "size.z", s.size.z));
      const glm::vec3 half = glm::max(detail::world_box_half_extents(size, scale), glm::vec3(kMinShapeExtent));
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      // The margin sits inside the box; thin boxes get a thinner one.
      box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
      e.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = detail::world_sphere_radius(checked(owner, c, "radius", s.radius), scale);
      e.shape = std::make_unique<btSphereShape>(std::max(r, kMinShapeExtent));
      break;
    }
    case ColliderShape::Kind::Capsule: {
      const float r = detail::world_capsule_radius(checked(owner, c, "radius", s.radius), scale);
      const float h = detail::world_capsule_height(checked(owner, c, "height", s.height), scale);
      e.shape = std::make_unique<btCapsuleShape>(upright_capsule(r, h));
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      if (auto error = mesh.mesh_error()) {
        log_errorf("{}: {}; the mesh takes no part in physics until it is fixed", describe_collider(owner, c), *error);
        return;
      }
      if (s.triangles->empty()) return;  // nothing to collide with
      // Baked with the signed scale (what a mesh is given), so a mirrored object mirrors its mesh.
      for (const glm::vec3& v : *s.vertices) {
        const glm::vec3 w = v * scale;
        e.mesh_vertices.insert(e.mesh_vertices.end(), {w.x, w.y, w.z});
      }
      e.mesh_indices.assign(s.triangles->begin(), s.triangles->end());
      e.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
          int(e.mesh_indices.size() / 3), e.mesh_indices.data(), int(3 * sizeof(int)),
          int(e.mesh_vertices.size() / 3), e.mesh_vertices.data(), int(3 * sizeof(btScalar)));
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh_array.get(), true);
      break;
    }
  }
  e.object.setCollisionShape(e.shape.get());
}

void Physics::Impl::update_entry(PhysicsEntry& e, uint64_t epoch) {
  e.synced_epoch = epoch;
  ++tree_changes;
  const ColliderPlacement place = e.collider->world_placement();
  if (!finite(place.position) || !finite(place.rotation) || !finite(place.scale)) {
    if (e.in_world) {
      collision_world.removeCollisionObject(&e.object);
      e.in_world = false;
    }
    if (!e.placement_reported) {
      log_errorf("{}: its placement is not finite; it takes no part in physics until it is",
                 describe_collider(world.service<Physics>(), *e.collider));
      e.placement_reported = true;
    }
    return;
  }
  e.placement_reported = false;
  const bool mesh = e.collider->shape().kind == ColliderShape::Kind::Mesh;
  const glm::vec3 scale = mesh ? e.collider->transform().lossy_scale() : place.scale;
  if (e.shape_dirty || glm::any(glm::greaterThan(glm::abs(scale - e.built_scale), glm::vec3(1e-6f)))) {
    rebuild_shape(e, scale);
    e.shape_dirty = false;
  }
  if (!e.shape) return;
  e.object.setWorldTransform(btTransform(to_bt(glm::normalize(place.rotation)), to_bt(place.position)));
  if (e.in_world) {
    update_broadphase_box(collision_world, e.object);
  } else {
    collision_world.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    e.in_world = true;
  }
}

void Physics::Impl::set_body(PhysicsEntry& e, Component* body) {
  const bool had = e.body != nullptr;
  e.body = body;
  if (had == (body != nullptr)) return;
  auto at = std::lower_bound(with_body.begin(), with_body.end(), e.order,
                             [](const PhysicsEntry* p, uint64_t order) { return p->order < order; });
  if (body) {
    with_body.insert(at, &e);
  } else if (at != with_body.end() && *at == &e) {
    with_body.erase(at);
  }
}

void Physics::Impl::file(PhysicsEntry& e) {
  e.chain.clear();
  for (Transform* t = &e.collider->transform(); t; t = t->parent()) {
    t->watch_moves();
    e.chain.push_back(t);
    filed[t].push_back(&e);
  }
}

void Physics::Impl::unfile(PhysicsEntry& e) {
  for (const Transform* t : e.chain) {
    auto it = filed.find(t);
    if (it == filed.end()) continue;
    std::erase(it->second, &e);
    if (it->second.empty()) filed.erase(it);
  }
  e.chain.clear();
}

bool Physics::Impl::chain_unchanged(const PhysicsEntry& e) const {
  size_t i = 0;
  for (const Transform* t = e.transform; t; t = t->parent(), ++i) {
    if (i >= e.chain.size() || e.chain[i] != t) return false;
  }
  return i == e.chain.size();
}

// ---------------------------------------------------------------- service

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {}

Physics::~Physics() = default;

Physics& Physics::install(World& world) {
  if (Physics* p = world.find_service<Physics>()) return *p;
  Physics& p = world.add_service(std::make_unique<Physics>(world));
  for (SceneObject* o : world.objects()) {
    for (const auto& comp : o->components()) {
      if (!comp->active_and_enabled()) continue;
      if (auto* c = dynamic_cast<Collider*>(comp.get())) p.add(*c);
      if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) p.add_body(*b);
    }
  }
  return p;
}

std::string Physics::layer_name(int layer) const {
  if (const auto* settings = impl_->world.find_service<ProjectSettings>()) {
    if (0 <= layer && layer < int(settings->layers.size()) && !settings->layers[size_t(layer)].empty()) {
      return settings->layers[size_t(layer)];
    }
  }
  return fmt::format("layer {}", layer);
}

int Physics::collider_count() const {
  return int(std::count_if(impl_->entries.begin(), impl_->entries.end(), [](const auto& e) { return e->in_world; }));
}

void Physics::add(Collider& c) {
  if (c.physics_ == this) return;
  auto e = std::make_unique<PhysicsEntry>();
  e->collider = &c;
  e->transform = &c.transform();
  e->serial = c.serial();
  e->order = impl_->next_order++;
  e->object.setUserPointer(e.get());
  impl_->file(*e);
  c.physics_ = this;
  c.entry_ = e.get();
  if (c.is_trigger()) impl_->triggers.push_back(e.get());
  impl_->entries.push_back(std::move(e));
  impl_->any_dirty = true;
  if (dynamic_cast<CharacterMover*>(&c)) impl_->bodies_dirty = true;
}

void Physics::remove(Collider& c) {
  if (c.physics_ != this) return;
  PhysicsEntry* e = c.entry_;
  // Its overlaps end without a leave event.
  std::erase_if(impl_->overlaps, [e](const OverlapPair& p) { return p.a == e || p.b == e; });
  if (e->in_world) impl_->collision_world.removeCollisionObject(&e->object);
  ++impl_->tree_changes;
  if (dynamic_cast<CharacterMover*>(&c)) impl_->bodies_dirty = true;
  impl_->unfile(*e);
  std::erase(impl_->to_check, e);
  std::erase(impl_->triggers, e);
  impl_->set_body(*e, nullptr);
  c.physics_ = nullptr;
  c.entry_ = nullptr;
  // Entries are in registration order, so sorted by their sequence number.
  auto& entries = impl_->entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), e->order,
                             [](const std::unique_ptr<PhysicsEntry>& p, uint64_t order) { return p->order < order; });
  if (it != entries.end() && it->get() == e) {
    entries.erase(it);
  } else {
    std::erase_if(entries, [e](const auto& p) { return p.get() == e; });
  }
}

void Physics::forget(Collider& c) {
  std::erase_if(impl_->ignored, [s = c.serial()](const auto& p) { return p.first == s || p.second == s; });
}

void Physics::shape_changed(Collider& c) {
  if (c.physics_ != this) return;
  c.entry_->shape_dirty = true;
  impl_->any_dirty = true;
}

void Physics::trigger_changed(Collider& c) {
  if (c.physics_ != this) return;
  PhysicsEntry* e = c.entry_;
  auto& triggers = impl_->triggers;
  std::erase(triggers, e);
  if (!c.is_trigger()) return;
  auto at = std::lower_bound(triggers.begin(), triggers.end(), e->order,
                             [](const PhysicsEntry* p, uint64_t order) { return p->order < order; });
  triggers.insert(at, e);
}

void Physics::add_body(Rigidbody& b) {
  if (b.physics_ == this) return;
  b.physics_ = this;
  impl_->bodies.push_back(&b);
  if (!b.kinematic()) impl_->flying.push_back(&b);
  impl_->bodies_dirty = true;
}

void Physics::remove_body(Rigidbody& b) {
  if (b.physics_ != this) return;
  b.physics_ = nullptr;
  std::erase(impl_->bodies, &b);
  std::erase(impl_->flying, &b);
  impl_->bodies_dirty = true;
}

void Physics::kinematic_changed(Rigidbody& b) {
  if (b.physics_ != this) return;
  // Rare (a body thrown or caught): the list is made again in registration order.
  impl_->flying.clear();
  for (Rigidbody* r : impl_->bodies) {
    if (!r->kinematic()) impl_->flying.push_back(r);
  }
}

void Physics::ignore_collision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  if (ignore) {
    impl_->ignored.insert(pair_key(a, b));
  } else {
    impl_->ignored.erase(pair_key(a, b));
  }
}

bool Physics::collision_ignored(const Collider& a, const Collider& b) const { return impl_->ignored_pair(a, b); }

void Physics::sync() {
  Impl& m = *impl_;
  const uint64_t epoch = m.world.transform_epoch();
  const std::vector<const Transform*>& notes = m.world.noted_moves();
  const uint64_t generation = m.world.notes_generation();
  if (epoch == m.synced_epoch && !m.any_dirty && !m.bodies_dirty) {
    // Nothing has changed, so nothing has been noted since the last sync either.
    m.notes_generation = generation;
    m.notes_read = notes.size();
    return;
  }
  // Since the last sync every entry was up to date, so only entries under a transform noted as
  // moved since then can have moved: look at those alone, in the order a full walk would. The
  // notes since then are the rest of the last frame's, when it was in the last frame, and this
  // frame's.
  const std::vector<const Transform*>& before = m.world.previous_moves();
  const bool this_frame = m.notes_generation == generation && notes.size() >= m.notes_read;
  const bool last_frame =
      m.notes_generation < generation && generation - m.notes_generation == 1 && before.size() >= m.notes_read;
  const size_t pending = this_frame   ? notes.size() - m.notes_read
                         : last_frame ? before.size() - m.notes_read + notes.size()
                                      : 0;
  const bool follow = !m.any_dirty && !m.bodies_dirty && !m.refile && (this_frame || last_frame) &&
                      pending <= m.entries.size() / 2 + 16;
  if (follow) {
    auto look_under = [&m](const Transform* t) {
      auto it = m.filed.find(t);
      if (it == m.filed.end()) return;
      for (PhysicsEntry* e : it->second) {
        if (e->queued) continue;
        e->queued = true;
        m.to_check.push_back(e);
      }
    };
    if (last_frame) {
      for (size_t j = m.notes_read; j < before.size(); ++j) look_under(before[j]);
    }
    for (size_t j = this_frame ? m.notes_read : 0; j < notes.size(); ++j) look_under(notes[j]);
    // Movers noted in the order they were made are the usual case: then there is nothing to sort.
    const auto by_order = [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->order < b->order; };
    if (!std::is_sorted(m.to_check.begin(), m.to_check.end(), by_order)) {
      std::sort(m.to_check.begin(), m.to_check.end(), by_order);
    }
    // update_entry runs no game code, so the list stays as it is.
    for (PhysicsEntry* e : m.to_check) {
      e->queued = false;
      const bool same_chain = m.chain_unchanged(*e);
      if (!same_chain) m.refile = true;  // a new parent: filed afresh next time
      if (e->transform->changed_since(e->synced_epoch)) {
        // A body can only change by a body coming or going (which walks everything), by a new
        // parent, or by the body being on its way out; otherwise the search would find it again.
        // That holds for an entry without a body too: one coming marks the bodies dirty.
        if (!same_chain || (e->body && !e->body->active_and_enabled())) m.set_body(*e, find_body(*e->collider));
        m.update_entry(*e, epoch);
      }
    }
    m.to_check.clear();
  } else {
    const size_t n = m.entries.size();
    for (size_t i = 0; i < n; ++i) {
      auto& e = m.entries[i];
      const bool moved = e->shape_dirty || e->transform->changed_since(e->synced_epoch);
      // A new parent touches the transform, so only a moved entry can have one.
      const bool same_chain = !moved || m.chain_unchanged(*e);
      if (!same_chain) m.refile = true;
      // A new entry (its shape still to build) has not looked for its body yet.
      if (m.bodies_dirty || e->shape_dirty ||
          (moved && (!same_chain || (e->body && !e->body->active_and_enabled())))) {
        m.set_body(*e, find_body(*e->collider));
      }
      if (moved) m.update_entry(*e, epoch);
    }
    if (m.refile) {
      m.filed.clear();
      for (auto& e : m.entries) m.file(*e);
      m.refile = false;
    }
  }
  m.notes_generation = generation;
  m.notes_read = notes.size();
  m.synced_epoch = epoch;
  m.any_dirty = false;
  m.bodies_dirty = false;
}

// ---------------------------------------------------------------- physics step

namespace {

// Fly each non-kinematic body on its velocity; it stops where its convex colliders meet
// something solid.
void move_bodies(Physics& physics, Physics::Impl& m, float dt) {
  // No game code runs in here, so the list stays as it is.
  for (Rigidbody* rb : m.flying) {
    if (!rb->active_and_enabled()) continue;
    if (rb->use_gravity) rb->velocity += physics.gravity * dt;
    if (!finite(rb->velocity)) {
      log_errorf("Rigidbody on '{}': its velocity is not finite; it is set to zero", rb->object().name());
      rb->velocity = glm::vec3(0);
      continue;
    }
    const glm::vec3 motion = rb->velocity * dt;
    const float length = glm::length(motion);
    if (!(length > 1e-7f)) continue;
    float allowed = length;
    bool hit = false;
    for (auto& e : m.entries) {
      if (e->body != rb || !e->in_world || !e->convex || e->collider->is_trigger()) continue;
      if (auto h = physics.sweep_collider(*e->collider, motion)) {
        allowed = std::min(allowed, std::max(0.0f, h->distance - kBodySkin));
        hit = true;
      }
    }
    rb->transform().translate_world(motion * (allowed / length));
    if (hit) rb->velocity = glm::vec3(0);
    physics.sync();  // the next body sweeps against this one where it is now
  }
}

bool live(const PhysicsEntry* e) { return e && e->in_world && e->collider->active_and_enabled(); }

// The body an entry counts for now (a body that went away since the last sync counts as none).
const Component* body_of(const PhysicsEntry* e) {
  return e->body && e->body->active_and_enabled() ? e->body : nullptr;
}

// Whether two live colliders make a trigger pair, their overlap aside.
bool trigger_pair(const Physics::Impl& m, const PhysicsEntry* a, const PhysicsEntry* b) {
  const Collider& ca = *a->collider;
  const Collider& cb = *b->collider;
  if (&ca == &cb || &ca.object() == &cb.object()) return false;
  if (!ca.is_trigger() && !cb.is_trigger()) return false;
  const Component* ba = body_of(a);
  const Component* bb = body_of(b);
  if (!ba && !bb) return false;
  if (ba && ba == bb) return false;  // parts of one body
  return !m.ignored_pair(ca, cb);
}

OverlapPair make_pair(PhysicsEntry* a, PhysicsEntry* b) {
  // The trigger side first; between two triggers the lower serial.
  if (!a->collider->is_trigger() || (b->collider->is_trigger() && b->serial < a->serial)) std::swap(a, b);
  return {std::min(a->serial, b->serial), std::max(a->serial, b->serial), a, b};
}

struct TriggerContacts : btCollisionWorld::ContactResultCallback {
  TriggerContacts(const Physics::Impl& m, PhysicsEntry& self) : m_(m), entry_(self), self_(&self.object) {}
  // Only a collider that would make a trigger pair with this one is worth the narrow phase
  // (a static trigger over a static floor is the common case, and the costly one).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysicsEntry* e = entry_of(proxy);
    if (!e || &e->object == self_ || !live(e) || !trigger_pair(m_, &entry_, e)) return false;
    // An upright capsule (the player's) in an upright box is answered in closed form.
    if (const auto overlap = capsule_in_box(*self_, e->object)) {
      if (*overlap) const_cast<TriggerContacts*>(this)->add(e);  // Bullet asks through a const callback
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() >= 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == self_ ? w1->getCollisionObject() : w0->getCollisionObject();
    if (PhysicsEntry* e = entry_of(other)) add(e);
    return 0;
  }
  void add(PhysicsEntry* e) {
    if (found.empty() || found.back() != e) found.push_back(e);
  }
  // Whether an upright capsule and an upright box, one each, overlap; nothing for other pairs.
  static std::optional<bool> capsule_in_box(const btCollisionObject& a, const btCollisionObject& b) {
    const bool a_capsule = a.getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObject& capsule = a_capsule ? a : b;
    const btCollisionObject& box = a_capsule ? b : a;
    if (capsule.getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return std::nullopt;
    const btMatrix3x3& r = capsule.getWorldTransform().getBasis();
    if (r[0][1] != 0 || r[2][1] != 0 || r[1][0] != 0 || r[1][2] != 0 || r[1][1] <= 0) return std::nullopt;
    const auto shape = detail::CapsuleBox::of(box, *static_cast<const btCapsuleShape*>(capsule.getCollisionShape()));
    if (!shape) return std::nullopt;
    return shape->closest(capsule.getWorldTransform().getOrigin()).distance < 0;
  }
  const Physics::Impl& m_;
  PhysicsEntry& entry_;
  const btCollisionObject* self_;
  std::vector<PhysicsEntry*> found;
};

void deliver(SceneObject& receiver, Collider& other, bool enter) {
  std::vector<Component*> comps;
  comps.reserve(receiver.components().size());
  for (const auto& c : receiver.components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!c->active_and_enabled()) continue;
    if (enter) {
      LifecycleAccess::trigger_enter(*c, other);
    } else {
      LifecycleAccess::trigger_exit(*c, other);
    }
  }
}

}  // namespace

void Physics::physics_step(World&, float dt) {
  Impl& m = *impl_;
  sync();
  move_bodies(*this, m, dt);
  // Lets the broadphase rebalance its trees (the null pair cache stores no pairs). Deferred
  // pair searches would run here over both whole trees, so they are off for the call.
  m.broadphase.m_deferedcollide = false;
  m.broadphase.calculateOverlappingPairs(&m.dispatcher);
  m.broadphase.m_deferedcollide = true;
  ++m.tree_changes;

  // A trigger without a body pairs only with colliders that have one, and those are few: when
  // its box meets none of theirs it has no overlap, and its contact test is skipped (a contact
  // needs the boxes to meet; the broadphase's boxes hold the shapes', and are current here).
  constexpr size_t kScreenedBodies = 32;  // more than this: the contact tests' own walk is cheaper
  m.bodied.clear();
  for (const PhysicsEntry* e : m.with_body) {
    if (m.bodied.size() > kScreenedBodies) break;
    if (live(e) && body_of(e)) m.bodied.push_back(e);
  }
  const bool screen = m.bodied.size() <= kScreenedBodies;
  auto meets_a_body = [&m](const PhysicsEntry& trigger) {
    const btBroadphaseProxy* t = trigger.object.getBroadphaseHandle();
    return std::any_of(m.bodied.begin(), m.bodied.end(), [t](const PhysicsEntry* b) {
      const btBroadphaseProxy* p = b->object.getBroadphaseHandle();
      return TestAabbAgainstAabb2(t->m_aabbMin, t->m_aabbMax, p->m_aabbMin, p->m_aabbMax);
    });
  };

  // The overlaps of this step, sorted by serials.
  std::vector<OverlapPair> now;
  // The contact tests run no game code, so the list stays as it is.
  for (PhysicsEntry* e : m.triggers) {
    if (!live(e)) continue;
    if (screen && !body_of(e) && !meets_a_body(*e)) continue;
    TriggerContacts contacts(m, *e);
    m.collision_world.contactTest(&e->object, contacts);
    for (PhysicsEntry* other : contacts.found) {
      if (live(other) && trigger_pair(m, e, other)) now.push_back(make_pair(e, other));
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());

  struct Event {
    bool enter;
    Ref<Collider> first, second;
  };
  std::vector<Event> events;
  std::vector<OverlapPair> gone;
  std::set_difference(m.overlaps.begin(), m.overlaps.end(), now.begin(), now.end(), std::back_inserter(gone));
  for (const OverlapPair& p : gone) {
    // Only a pair that still stands apart from its overlap has really been left.
    if (live(p.a) && live(p.b) && trigger_pair(m, p.a, p.b)) {
      events.push_back({false, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider)});
    }
  }
  std::vector<OverlapPair> entered;
  std::set_difference(now.begin(), now.end(), m.overlaps.begin(), m.overlaps.end(), std::back_inserter(entered));
  for (const OverlapPair& p : entered) {
    events.push_back({true, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider)});
  }
  m.overlaps = std::move(now);

  // Handlers may disable, deactivate or destroy either side: each delivery checks again.
  auto still_live = [this](Collider* c) { return c && c->physics_ == this && live(c->entry_); };
  for (const Event& ev : events) {
    Collider* a = ev.first.get();
    Collider* b = ev.second.get();
    if (!still_live(a) || !still_live(b)) continue;
    deliver(a->object(), *b, ev.enter);
    if (!still_live(a) || !still_live(b)) continue;
    deliver(b->object(), *a, ev.enter);
  }
}

}  // namespace engine
