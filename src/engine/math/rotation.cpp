#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDeg = 0.017453292f;
float wrap360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat angle_axis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len <= 1e-5f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg, axis / len);
}

Quat euler(const Vec3& d) {
  return angle_axis(d.y, {0, 1, 0}) * angle_axis(d.x, {1, 0, 0}) * angle_axis(d.z, {0, 0, 1});
}

Vec3 euler_angles_of(const Quat& q) {
  // R = Ry * Rx * Rz. Entries: m12 = -sin x, m02 = cos x sin y, m22 = cos x cos y,
  // m10 = cos x sin z, m11 = cos x cos z.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len <= 1e-5f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) <= 1e-5f) {
    // Forward along up: any right axis will do; pick one deterministically.
    r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) <= 1e-5f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the images of +x, +y, +z
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
