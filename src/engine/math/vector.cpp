/*
 * Measures, normalises, interpolates and steps vectors. Float lengths come from a squared sum,
 * which overflows once a component passes about 1.8e19 and underflows for tiny ones; the Vec3
 * normalise and angle_between use double where that would spoil the result.
 */
#include "engine/math/vector.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace engine {

float magnitude(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
float sqr_magnitude(Vec3 v) { return glm::dot(v, v); }
float distance(Vec3 a, Vec3 b) { return magnitude(a - b); }

Vec3 normalise(Vec3 v) {
  const float m = magnitude(v);
  // The negated test also sends a NaN length to the zero vector.
  if (!(m > kNormaliseMin)) return Vec3(0.0f);
  if (std::isinf(m)) {
    // |v|^2 overflowed float; the direction is still there.
    const auto d = [](float f) { return static_cast<double>(f); };
    const double md = std::sqrt(d(v.x) * d(v.x) + d(v.y) * d(v.y) + d(v.z) * d(v.z));
    // Squares of finite floats fit easily in double, so this catches only an infinite component.
    if (!std::isfinite(md)) return Vec3(0.0f);
    return Vec3(static_cast<float>(d(v.x) / md), static_cast<float>(d(v.y) / md), static_cast<float>(d(v.z) / md));
  }
  return v / m;
}

Vec2 normalise(Vec2 v) {
  const float m = std::sqrt(glm::dot(v, v));
  if (!(m > kNormaliseMin)) return Vec2(0.0f);
  return v / m;
}

namespace {
double dot_d(Vec3 a, Vec3 b) {
  const auto d = [](float f) { return static_cast<double>(f); };
  return d(a.x) * d(b.x) + d(a.y) * d(b.y) + d(a.z) * d(b.z);
}
}  // namespace

float angle_between(Vec3 a, Vec3 b) {
  // In double: |a|^2 |b|^2 of far-apart or tiny vectors overflows or underflows in float.
  const double denom = std::sqrt(dot_d(a, a) * dot_d(b, b));
  // The threshold applies to the product of both lengths: 1e-10 and 1 still give an angle, 1e-10
  // and 1e-10 give 0.
  if (!(denom >= 1e-15)) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const double c = std::clamp(dot_d(a, b) / denom, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * (180.0 / 3.14159265358979323846));
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerp_unclamped(a, b, clamp01(t)); }
Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
  const Vec3 d = target - current;
  const float dist = magnitude(d);
  // The zero test matters for a negative max_delta: coincident points fail the first test and
  // would then divide by zero.
  if (dist <= max_delta || dist == 0.0f) return target;
  return current + d / dist * max_delta;
}

bool same_point(Vec3 a, Vec3 b) { return sqr_magnitude(a - b) == 0.0f; }

}  // namespace engine
