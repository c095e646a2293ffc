#include "engine/viewer/scene_culling.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "engine/viewer/scene_drawables.h"

namespace engine {

void Bounds::add(const glm::vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Bounds::add(const Bounds& b) {
  if (b.empty()) return;
  add(b.min);
  add(b.max);
}

Bounds Bounds::placed(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& half) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  // Each world axis reaches as far as the rotated half extents' absolute projections add up.
  glm::vec3 reach(0);
  for (int c = 0; c < 3; ++c) reach += glm::abs(r[c]) * std::abs(half[c]);
  Bounds b;
  b.min = center - reach;
  b.max = center + reach;
  return b;
}

Bounds Bounds::transformed(const glm::mat4& m) const {
  if (empty()) return *this;
  const glm::vec3 center = glm::vec3(m * glm::vec4((min + max) * 0.5f, 1.0f));
  const glm::vec3 half = (max - min) * 0.5f;
  glm::vec3 reach(0);
  for (int c = 0; c < 3; ++c) reach += glm::abs(glm::vec3(m[c])) * half[c];
  Bounds b;
  b.min = center - reach;
  b.max = center + reach;
  return b;
}

Bounds shape_bounds(const Drawable& d) {
  switch (d.shape) {
    case Drawable::Shape::Box:
    case Drawable::Shape::Sphere: return Bounds::placed(d.position, d.rotation, d.scale);
    case Drawable::Shape::Capsule:
      return Bounds::placed(d.position, d.rotation, {d.scale.x, d.scale.y + d.cap, d.scale.z});
    case Drawable::Shape::Plane:
      // A plane has no thickness; a sliver keeps the box from being flat for the plane tests.
      return Bounds::placed(d.position, d.rotation, {d.scale.x * 0.5f, 1e-3f, d.scale.z * 0.5f});
    case Drawable::Shape::Mesh: break;
  }
  return {};
}

Frustum::Frustum(const glm::mat4& m) {
  const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::sees(const Bounds& b) const {
  if (b.empty()) return false;
  for (const glm::vec4& p : planes_) {
    // The box's corner farthest along the plane's normal: if even it is outside, all are.
    const glm::vec3 far_corner(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(glm::vec3(p), far_corner) + p.w < 0) return false;
  }
  return true;
}

}  // namespace engine
