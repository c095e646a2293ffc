#include "engine/math/quat.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;

double d(float f) { return static_cast<double>(f); }

// Below this (squared sine of the angle between them) two unit directions count as parallel.
constexpr float kParallelSqr = 1e-10f;

// An interpolation factor limited to [0, 1]; NaN counts as 0 (stay at the start).
float factor01(float t) { return t >= 0.0f ? std::min(t, 1.0f) : 0.0f; }

Quat scaled(Quat q, float s) { return Quat(q.w * s, q.x * s, q.y * s, q.z * s); }
Quat added(Quat a, Quat b) { return Quat(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z); }
Quat negated(Quat q) { return Quat(-q.w, -q.x, -q.y, -q.z); }

// Rotation from an orthonormal basis (the images of local x, y and z).
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
  const float m00 = r.x, m10 = r.y, m20 = r.z;
  const float m01 = u.x, m11 = u.y, m21 = u.z;
  const float m02 = f.x, m12 = f.y, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = Quat(0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s);
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = Quat((m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s);
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = Quat((m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s);
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = Quat((m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s);
  }
  return normalise(q);
}

}  // namespace

Quat multiply(Quat a, Quat b) { return a * b; }
Vec3 rotate(Quat q, Vec3 v) { return q * v; }
float dot(Quat a, Quat b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

Quat inverse(Quat q) {
  const float n2 = dot(q, q);
  if (!(n2 > kQuatZeroLength * kQuatZeroLength)) return quat_identity();
  return Quat(q.w / n2, -q.x / n2, -q.y / n2, -q.z / n2);
}

std::optional<Quat> normalise_checked(Quat q) {
  const float len = std::sqrt(dot(q, q));
  if (!(len > kQuatZeroLength) || !std::isfinite(len)) return std::nullopt;
  return scaled(q, 1.0f / len);
}

Quat normalise(Quat q) { return normalise_checked(q).value_or(quat_identity()); }

Quat angle_axis(float degrees, Vec3 axis) {
  const Vec3 n = normalise(axis);
  if (n == Vec3(0.0f)) return quat_identity();
  const double half = d(degrees) * (kPiD / 360.0);
  const float s = static_cast<float>(std::sin(half));
  return Quat(static_cast<float>(std::cos(half)), n.x * s, n.y * s, n.z * s);
}

Quat euler(float x_degrees, float y_degrees, float z_degrees) {
  return angle_axis(y_degrees, kWorldUp) * angle_axis(x_degrees, kWorldRight) *
         angle_axis(z_degrees, kWorldForward);
}
Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Vec3 euler_angles(Quat qf) {
  // In double, normalised in double: near gimbal lock yaw and roll come from tiny matrix
  // entries, and the 1 - 2(..) diagonal below is only a rotation for an exactly unit q.
  double w = d(qf.w), x = d(qf.x), y = d(qf.y), z = d(qf.z);
  const double len = std::sqrt(w * w + x * x + y * y + z * z);
  if (!(len > d(kQuatZeroLength)) || !std::isfinite(len)) return Vec3(0.0f);
  w /= len;
  x /= len;
  y /= len;
  z /= len;
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m01 = 2.0 * (x * y - w * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  // R = Ry Rx Rz gives m12 = -sin(pitch), (m10, m11) = cos(pitch) (sin roll, cos roll),
  // (m02, m22) = cos(pitch) (sin yaw, cos yaw). atan2 keeps pitch accurate near +-90.
  const double cos_pitch = std::hypot(m10, m11);
  const double pitch = std::atan2(-m12, cos_pitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cos_pitch > 1e-6) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only yaw - roll (pitch +90) or yaw + roll (pitch -90) is defined.
    yaw = std::atan2(-m12 > 0.0 ? m01 : -m01, m00);
  }
  const double k = 180.0 / kPiD;
  return Vec3(wrap_degrees(static_cast<float>(pitch * k)), wrap_degrees(static_cast<float>(yaw * k)),
              wrap_degrees(static_cast<float>(roll * k)));
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  const Vec3 f = normalise(forward);
  if (f == Vec3(0.0f)) return quat_identity();
  Vec3 u = normalise(up);
  if (u == Vec3(0.0f)) u = kWorldUp;

  Vec3 r = glm::cross(u, f);
  if (sqr_magnitude(r) <= kParallelSqr) {
    // Looking along up: keep world right as right where it is perpendicular to forward,
    // so straight up or down is a plain pitch and never a spin of chance.
    r = kWorldRight - f * f.x;
    if (sqr_magnitude(r) <= kParallelSqr) r = glm::cross(kWorldUp, f);
  }
  r = normalise(r);
  const Vec3 true_up = glm::cross(f, r);
  return from_basis(r, true_up, f);
}

Vec3 forward_of(Quat q) { return rotate(q, kWorldForward); }
Vec3 up_of(Quat q) { return rotate(q, kWorldUp); }
Vec3 right_of(Quat q) { return rotate(q, kWorldRight); }

Quat nlerp(Quat a, Quat b, float t) { return nlerp_checked(a, b, t).value_or(quat_identity()); }

std::optional<Quat> nlerp_checked(Quat a, Quat b, float t) {
  t = factor01(t);
  if (dot(a, b) < 0.0f) b = negated(b);
  return normalise_checked(added(scaled(a, 1.0f - t), scaled(b, t)));
}

Quat slerp(Quat a, Quat b, float t) {
  t = factor01(t);
  float c = dot(a, b);
  if (c < 0.0f) {
    b = negated(b);
    c = -c;
  }
  // Nearly equal: sin(theta) ~ 0 would be the divisor.
  if (!(c <= 1.0f - 1e-6f)) return nlerp(a, b, t);
  const double theta = std::acos(d(c));
  const double s = std::sin(theta);
  const float wa = static_cast<float>(std::sin((1.0 - d(t)) * theta) / s);
  const float wb = static_cast<float>(std::sin(d(t) * theta) / s);
  return normalise(added(scaled(a, wa), scaled(b, wb)));
}

float angle(Quat a, Quat b) {
  const float c = std::fabs(dot(a, b));
  if (c > 0.999999f) return 0.0f;
  return static_cast<float>(2.0 * std::acos(d(std::min(c, 1.0f))) * (180.0 / kPiD));
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  const float a = angle(from, to);
  if (max_degrees >= a) return to;
  return slerp(from, to, max_degrees / a);
}

}  // namespace engine
