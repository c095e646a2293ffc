#pragma once
// Critically damped smoothing: moves a value towards a target like a spring that arrives in
// about smooth_time seconds without overshooting. The caller owns the velocity between
// calls. Uses the usual closed-form approximation of the damped spring:
//   w = 2 / T, T = max(1e-4, smooth_time); x = w dt; k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3)
//   c = current - target (limited to max_speed * T); tmp = (velocity + w c) dt
//   velocity = (velocity - w tmp) k; result = target + (c + tmp) k
// A result beyond the target is set to the target with velocity 0. dt <= 0 (a paused game)
// returns current and leaves the velocity alone, so nothing divides by zero or turns NaN.
#include <limits>

#include "engine/math/types.h"

namespace engine {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

float smooth_towards(float current, float target, float& velocity, float smooth_time, float dt,
                     float max_speed = kNoSpeedLimit);

Vec3 smooth_towards(Vec3 current, Vec3 target, Vec3& velocity, float smooth_time, float dt,
                    float max_speed = kNoSpeedLimit);

// Degrees, taking the shorter way round (350 -> 10 goes through 0). The result is not
// wrapped, so it stays continuous for the caller.
float smooth_towards_angle(float current, float target, float& velocity, float smooth_time, float dt,
                           float max_speed = kNoSpeedLimit);

}  // namespace engine
