#pragma once
// The physics world service, on a collision world (no rigid-body dynamics): colliders on
// layers, trigger events, ray and shape queries against layer masks, pairs of colliders that
// ignore each other, and the sweeps that character movers and thrown bodies move by.
//
// World placement reaches the collision world lazily, before every query and every physics
// step, and only for colliders whose transform (or an ancestor's) changed since.
//
// Each physics step, after the components' step work and the services added before this one:
//   1. non-kinematic rigidbodies fly on their velocity and stop at contacts;
//   2. trigger overlaps are found anew (a trigger on one side, a body on at least one side)
//      and compared with the last step's: leaves, then enters, each in order of the pair's
//      collider serials, go to the enabled components of both objects (the trigger's side
//      first). A pair that ends because one of its colliders was disabled, deactivated or
//      destroyed, its body went away, or it stopped being a trigger pair (the pair is now
//      ignored, the trigger flag was cleared), is dropped without a leave.
//
// A body is an object with an enabled Rigidbody or CharacterMover, together with the
// colliders on it and on its children that have no body of their own. An object moved by a
// navigation agent takes part as a body when it carries a kinematic Rigidbody.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Longer queries are cut to this length (an infinite length is allowed and means this).
inline constexpr float kMaxQueryDistance = 100000.0f;

struct RaycastHit {
  Ref<Collider> collider;
  Ref<SceneObject> object;  // the collider's own object (not its body's root)
  Ref<Transform> transform;
  glm::vec3 point{0, 0, 0};
  glm::vec3 normal{0, 0, 0};
  float distance = 0;  // from the origin along the direction
};

class Physics final : public WorldService {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Adds the service to `world` unless it has one, and takes in the colliders and bodies that
  // are already enabled there.
  static Physics& install(World& world);

  glm::vec3 gravity{0, -9.81f, 0};  // for non-kinematic rigidbodies, metres per second squared

  // ---- queries ----
  // Layers are bits of `mask`. A zero direction, a length <= 0 or a non-finite input gives no
  // hits. Triggers are left out unless ProjectSettings::queries_hit_triggers is set. A ray
  // that starts inside a convex collider does not hit it. Where two colliders are met at the
  // same distance (or, for a penetration, as deep) the one with the lower serial counts.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                    uint32_t mask = kAllLayers);
  // Every hit, nearest first (at one distance, the lower collider serial first). A mesh
  // collider gives one hit per triangle the ray crosses.
  std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                      uint32_t mask = kAllLayers);
  // Colliders overlapping the sphere, each once, in serial order. The pointers are for use
  // now (the colliders may be destroyed at the end of the frame).
  std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, uint32_t mask = kAllLayers);
  // The nearest collider a sphere moved from `origin` along `direction` meets; colliders the
  // sphere overlaps at the start are met at distance 0.
  std::optional<RaycastHit> sphere_cast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float max_distance, uint32_t mask = kAllLayers);

  // ---- pairs ----
  // An ignored pair does not block movers or bodies and raises no trigger events (rays are
  // not pairs and still hit both). It lasts until either collider is destroyed.
  void ignore_collision(Collider& a, Collider& b, bool ignore = true);
  bool collision_ignored(const Collider& a, const Collider& b) const;

  // The layer's name from the project settings, or "layer N".
  std::string layer_name(int layer) const;
  // Colliders currently in the physics world.
  int collider_count() const;

  // ---- for movers and bodies ----
  // Obstacles for `self`: solid colliders that are not triggers, not on `self`'s object or
  // body, and not ignored with it. Hits on surfaces the motion leaves or grazes don't count.
  struct SweepHit {
    float distance = 0;
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 0, 0};  // towards the moving shape
    Collider* collider = nullptr;
  };
  struct Penetration {
    glm::vec3 normal{0, 0, 0};  // the way out
    float depth = 0;
  };
  // An upright capsule (total height, caps included) swept from `center` by `motion`.
  std::optional<SweepHit> sweep_capsule(const Collider& self, const glm::vec3& center, float radius, float height,
                                        const glm::vec3& motion);
  // `self`'s own shape swept from where it is by `motion` (box, sphere or capsule; a mesh
  // never hits).
  std::optional<SweepHit> sweep_collider(const Collider& self, const glm::vec3& motion);
  // The nearest obstacle for `self` along a ray.
  std::optional<SweepHit> obstacle_ray(const Collider& self, const glm::vec3& origin, const glm::vec3& direction,
                                       float distance);
  // The deepest overlap of an upright capsule with `self`'s obstacles.
  std::optional<Penetration> capsule_penetration(const Collider& self, const glm::vec3& center, float radius,
                                                 float height);

  // Brings the collision world up to date with the scene (queries and steps do this first).
  void sync();

  void physics_step(World& world, float dt) override;

  struct Impl;  // the collision world; defined in bullet_world.h, private to the module

 private:
  friend class Collider;
  friend class Rigidbody;
  void add(Collider& c);
  void remove(Collider& c);
  void forget(Collider& c);  // on destroy: its ignored pairs go
  void shape_changed(Collider& c);
  void trigger_changed(Collider& c);
  void add_body(Rigidbody& b);
  void remove_body(Rigidbody& b);
  void kinematic_changed(Rigidbody& b);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
