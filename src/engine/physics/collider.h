#pragma once
// Colliders: shapes on their object's layer. A trigger collider reports bodies entering and
// leaving it; a solid one blocks rays, movers and thrown bodies. Static colliders marked as
// navigation geometry feed the navmesh bake.
//
// A collider takes part in physics while it is enabled on an active object and the world has
// a Physics service; it joins on enable and leaves on disable or destroy. Without a Physics
// service it is plain data (the navmesh bake still reads its triangles).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Physics;
struct PhysicsEntry;

// The shape the physics world builds for a collider, in the collider's own units (before the
// object's scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 size{1, 1, 1};  // Box: full extents
  float radius = 0.5f;      // Sphere, Capsule
  float height = 2;         // Capsule: total height, both caps included, along the local y axis
  const std::vector<glm::vec3>* vertices = nullptr;  // Mesh
  const std::vector<int32_t>* triangles = nullptr;   // Mesh: three indices per triangle
};

// Where the shape sits in the world: the centre point, the shape's rotation and the absolute
// scale its sizes are multiplied by.
struct ColliderPlacement {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1, 1, 1};
};

class Collider : public Component {
 public:
  static constexpr std::string_view kTypeName = "Collider";
  static void describe(TypeInfo<Collider>& t);

  Collider();
  ~Collider() override;

  // A trigger is a volume that bodies pass through; it reports them entering and leaving and
  // is not hit by ray casts unless the project says so. It may change any time.
  bool is_trigger() const { return is_trigger_; }
  void set_trigger(bool trigger);
  // Part of the level's static geometry that the navmesh is baked from.
  bool navigation_static = false;

  // The shape's centre in the object's local space.
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);

  int layer() const;
  // Stable for the collider's life and increasing in creation order: trigger events and
  // overlap queries are ordered by it.
  uint64_t serial() const { return serial_; }

  virtual ColliderShape shape() const = 0;
  virtual ColliderPlacement world_placement() const;

  // Appends this collider's surface in world space (for the navmesh bake and debug drawing).
  // Triangles are wound so that cross(b - a, c - a) points out of the solid.
  virtual void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const = 0;

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  // Subclasses call this when a field that shapes the collider changes.
  void shape_changed();
  // Every setter of a field that shapes the collider: a new value rebuilds the shape, the same
  // one does nothing.
  template <typename T>
  void set_shape_field(T& field, const T& value) {
    if (value == field) return;
    field = value;
    shape_changed();
  }

 private:
  friend class Physics;
  // What placing the shape reads begins a cache line, and a shape's own fields follow it: a
  // moved collider is read on two lines, this and the component's first.
  glm::vec3 center_{0, 0, 0};
  bool is_trigger_ = false;
  uint64_t serial_;
  Physics* physics_ = nullptr;     // set while registered
  PhysicsEntry* entry_ = nullptr;  // the physics world's record of this collider
};

}  // namespace engine
