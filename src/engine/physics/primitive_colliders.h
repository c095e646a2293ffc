#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's local units and follow its
// scale: a box scales per axis, a sphere by the largest axis, a capsule's radius by the larger
// of x and z and its height by y.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
  GAME_COMPONENT(BoxCollider)

 public:
  static void describe(TypeInfo<BoxCollider>& t);

  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& size);  // [Limit: each >= 0]

  ColliderShape shape() const override;
  void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const override;

 private:
  glm::vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
  GAME_COMPONENT(SphereCollider)

 public:
  static void describe(TypeInfo<SphereCollider>& t);

  float radius() const { return radius_; }
  void set_radius(float radius);  // [Limit: >= 0]

  ColliderShape shape() const override;
  void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const override;

 private:
  float radius_ = 0.5f;
};

// Upright along the object's y axis.
class CapsuleCollider : public Collider {
  GAME_COMPONENT(CapsuleCollider)

 public:
  static void describe(TypeInfo<CapsuleCollider>& t);

  float radius() const { return radius_; }
  void set_radius(float radius);  // [Limit: >= 0]
  // Total height, both caps included; a height below twice the radius acts as a sphere.
  float height() const { return height_; }
  void set_height(float height);  // [Limit: >= 0]

  ColliderShape shape() const override;
  void append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
};

namespace detail {
// A size as the shapes use it: negative and non-finite values count as 0 (the physics world
// reports them when it builds the shape).
float usable_size(float value);
// The world-space surface of a capsule (a sphere when height <= 2 * radius).
void append_capsule_triangles(const glm::vec3& center, const glm::quat& rotation, float radius, float height,
                              std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices);
// Effective world sizes, shared by the physics world, the triangle output and the viewer.
glm::vec3 world_box_half_extents(const glm::vec3& size, const glm::vec3& scale);
float world_sphere_radius(float radius, const glm::vec3& scale);
float world_capsule_radius(float radius, const glm::vec3& scale);
float world_capsule_height(float height, const glm::vec3& scale);
}  // namespace detail

}  // namespace engine
