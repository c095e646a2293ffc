/*
 * Turns box, sphere and capsule colliders into two forms: a shape description holding the stored
 * local sizes, and world-space triangles. Only the triangle path applies scale here: it takes the
 * collider's placement, runs the sizes through the detail helpers, then rotates and translates
 * each vertex. Spheres and capsules share one ring-based generator, while boxes build their six
 * faces directly. Output is appended to the caller's vectors, so indices are offset by the
 * vertices already there and several colliders can share one mesh.
 */
#include "engine/physics/primitive_colliders.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

namespace detail {

// The finite test comes first because infinity would pass value > 0; NaN also ends up as 0.
float usable_size(float value) { return std::isfinite(value) && value > 0 ? value : 0.0f; }

// Size (2, 1, 4) with scale (1, 3, 0.5) gives half extents (1, 1.5, 1).
glm::vec3 world_box_half_extents(const glm::vec3& size, const glm::vec3& scale) {
  return 0.5f * glm::vec3(usable_size(size.x), usable_size(size.y), usable_size(size.z)) * scale;
}
float world_sphere_radius(float radius, const glm::vec3& scale) {
  return usable_size(radius) * std::max({scale.x, scale.y, scale.z});
}
float world_capsule_radius(float radius, const glm::vec3& scale) {
  return usable_size(radius) * std::max(scale.x, scale.z);
}
float world_capsule_height(float height, const glm::vec3& scale) { return usable_size(height) * scale.y; }

void append_capsule_triangles(const glm::vec3& center, const glm::quat& rotation, float radius, float height,
                              std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) {
  constexpr int kSlices = 12;
  constexpr int kStacks = 4;  // per cap
  // Distance from the centre to each cap's equator: height 2 and radius 0.5 give 0.5. The clamp
  // keeps the caps from crossing when height is below twice the radius.
  const float half_segment = std::max(0.0f, height * 0.5f - radius);
  // Rings from the top pole down to the bottom pole: (height, ring radius).
  struct Ring {
    float y, r;
  };
  std::vector<Ring> rings;
  for (int i = 0; i <= kStacks; ++i) {
    // The angle runs from the pole (0 degrees, ring radius 0) to the equator (90 degrees, full
    // radius).
    const float a = glm::radians(90.0f) * float(i) / float(kStacks);
    rings.push_back({half_segment + radius * std::cos(a), radius * std::sin(a)});
  }
  // Without a straight part the two equator rings coincide: keep one.
  for (int i = half_segment > 0 ? 0 : 1; i <= kStacks; ++i) {
    const float a = glm::radians(90.0f) * float(i) / float(kStacks);
    // Sine and cosine swap roles because this cap runs from equator to pole. The total is 10 rings
    // with a straight part, 9 without.
    rings.push_back({-half_segment - radius * std::sin(a), radius * std::cos(a)});
  }
  // Must be read before any vertex is pushed, since the indices below count from it.
  const auto base = int32_t(vertices.size());
  for (const Ring& ring : rings) {
    for (int j = 0; j < kSlices; ++j) {
      const float phi = glm::radians(360.0f) * float(j) / float(kSlices);
      vertices.push_back(center + rotation * glm::vec3(ring.r * std::cos(phi), ring.y, ring.r * std::sin(phi)));
    }
  }
  const int last = int(rings.size()) - 1;
  for (int i = 0; i < last; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      // The modulo joins the last slice to the first: for j = 11 the neighbour is column 0, so no
      // seam vertices are duplicated.
      const int32_t u0 = base + i * kSlices + j, u1 = base + i * kSlices + (j + 1) % kSlices;
      const int32_t l0 = u0 + kSlices, l1 = u1 + kSlices;
      // Outward winding; the poles' rings are single points, so skip the flat triangles there.
      if (i != 0) indices.insert(indices.end(), {u0, u1, l0});
      if (i + 1 != last) indices.insert(indices.end(), {u1, l1, l0});
    }
  }
}

}  // namespace detail

// ---------------------------------------------------------------- box

void BoxCollider::describe(TypeInfo<BoxCollider>& t) { t.property("size", &BoxCollider::size, &BoxCollider::set_size); }

void BoxCollider::set_size(const glm::vec3& size) { set_shape_field(size_, size); }

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size_;
  return s;
}

void BoxCollider::append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const {
  const ColliderPlacement p = world_placement();
  const glm::vec3 half = detail::world_box_half_extents(size_, p.scale);
  for (int axis = 0; axis < 3; ++axis) {
    // For axis 1 (y), u is z and v is x.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;  // cross(e_u, e_v) = e_axis
    for (float sign : {1.0f, -1.0f}) {
      auto corner = [&](float du, float dv) {
        glm::vec3 local(0);
        local[axis] = sign * half[axis];
        local[u] = du * half[u];
        local[v] = dv * half[v];
        return p.position + p.rotation * local;
      };
      const auto base = int32_t(vertices.size());
      // Each face gets its own four corners, 24 per box, listed counter-clockwise as seen from the
      // positive side of the axis.
      vertices.insert(vertices.end(), {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)});
      if (sign > 0) {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      } else {
        // Seen from the negative side the same corners run clockwise, so the last two indices of
        // each triangle are swapped to keep the winding outward.
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    }
  }
}

// ---------------------------------------------------------------- sphere

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  t.property("radius", &SphereCollider::radius, &SphereCollider::set_radius).min(0);
}

void SphereCollider::set_radius(float radius) { set_shape_field(radius_, radius); }

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius_;
  return s;
}

void SphereCollider::append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const {
  const ColliderPlacement p = world_placement();
  const float r = detail::world_sphere_radius(radius_, p.scale);
  // A height of 2 * r makes the straight part exactly 0, so the capsule generator yields a sphere
  // with a single equator ring.
  detail::append_capsule_triangles(p.position, p.rotation, r, 2 * r, vertices, indices);
}

// ---------------------------------------------------------------- capsule

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
  t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
      .min(0)
      .property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
      .min(0);
}

void CapsuleCollider::set_radius(float radius) { set_shape_field(radius_, radius); }

void CapsuleCollider::set_height(float height) { set_shape_field(height_, height); }

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius_;
  s.height = height_;
  return s;
}

void CapsuleCollider::append_world_triangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const {
  const ColliderPlacement p = world_placement();
  // Radius and height scale independently, so scale can remove the straight part: radius 0.5 and
  // height 2 under scale (3, 1, 1) become 1.5 and 2, which produces a sphere of radius 1.5.
  detail::append_capsule_triangles(p.position, p.rotation, detail::world_capsule_radius(radius_, p.scale),
                                   detail::world_capsule_height(height_, p.scale), vertices, indices);
}

}  // namespace engine
