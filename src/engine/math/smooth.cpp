/*
 * Eases floats, vectors and angles towards a target with a damped spring. The float and vector
 * overloads get their coefficients from spring, limit the offset to the target, then advance
 * position and velocity together; the angle version reduces to the float one.
 */
#include "engine/math/smooth.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace engine {
namespace {

struct Spring {
  float omega;
  float k;
  float max_change;
};

Spring spring(float smooth_time, float dt, float max_speed) {
  const float t = std::max(1e-4f, smooth_time);  // NaN smooth_time also lands on 1e-4
  const float omega = 2.0f / t;
  const float x = omega * dt;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // A negative or NaN max_speed becomes a limit of 0, while infinity stays infinite and limits
  // nothing.
  return {omega, k, std::max(0.0f, max_speed) * t};
}

}  // namespace

float smooth_towards(float current, float target, float& velocity, float smooth_time, float dt,
                     float max_speed) {
  // Written as a negation so that a NaN dt also returns early.
  if (!(dt > 0.0f)) return current;
  const Spring s = spring(smooth_time, dt, max_speed);
  const float c = clamp(current - target, -s.max_change, s.max_change);
  const float goal = current - c;  // the target as reachable under the speed limit
  // With smooth_time 1, dt 0.5, no speed limit and zero velocity, going from 0 to 10 gives omega
  // 2, k about 0.368, c -10 and tmp -10, so velocity becomes about 7.37 and out about 2.63.
  const float tmp = (velocity + s.omega * c) * dt;
  velocity = (velocity - s.omega * tmp) * s.k;
  float out = goal + (c + tmp) * s.k;
  // Past the real target, seen from where we started: stop there.
  const bool overshoot = (target > current && out > target) || (target < current && out < target);
  if (overshoot) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

Vec3 smooth_towards(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt,
                    float max_speed) {
  if (!(dt > 0.0f)) return current;
  const Spring s = spring(smooth_time, dt, max_speed);
  Vec3 c = current - target;
  const float len = magnitude(c);
  // Scales the whole offset, not each component, so the speed limit keeps its direction.
  if (len > s.max_change) c = c / len * s.max_change;
  const Vec3 goal = current - c;
  const Vec3 tmp = (velocity + s.omega * c) * dt;
  velocity = (velocity - s.omega * tmp) * s.k;
  Vec3 out = goal + (c + tmp) * s.k;
  // Positive once the result lies beyond the plane through target that faces the start; sideways
  // drift alone does not count.
  if (glm::dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3(0.0f);
  }
  return out;
}

float smooth_towards_angle(float current, float target, float& velocity, float smooth_time, float dt,
                           float max_speed) {
  // Re-expresses the target beside current, 350 to 10 becoming 370, so the overshoot test compares
  // values from the same turn.
  return smooth_towards(current, current + delta_angle(current, target), velocity, smooth_time, dt,
                        max_speed);
}

}  // namespace engine
