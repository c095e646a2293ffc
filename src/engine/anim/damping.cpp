/*
 * Computes one step of a damped approach; nothing is stored here, so the caller must keep one
 * velocity per followed value and pass it back each step.
 */
#include "engine/anim/damping.h"

#include <algorithm>

namespace engine {

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
  if (!(dt > 0.0f)) return current;
  // The floor keeps the division below finite when smooth_time is zero or negative.
  const float t = std::max(1e-4f, smooth_time);
  const float omega = 2.0f / t;
  const float x = omega * dt;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * k;
  // From 0 towards 1 at rest, with smooth_time 1 and dt 0.5: omega 2, x 1, k about 0.368, temp -1,
  // so out is about 0.263 and velocity about 0.737.
  float out = target + (change + temp) * k;
  // Past the target (seen from where we started): stop on it.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace engine
