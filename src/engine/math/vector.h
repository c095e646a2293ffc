#pragma once
// Vector helpers with the game's thresholds. Plain arithmetic, dot and cross are glm's
// (glm::dot, glm::cross, operators).
#include "engine/math/types.h"

namespace engine {

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kWorldRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kWorldForward{0.0f, 0.0f, 1.0f};

// Below this magnitude a vector counts as zero and has no direction.
inline constexpr float kNormaliseMin = 1e-5f;

float magnitude(Vec3 v);
float sqr_magnitude(Vec3 v);
float distance(Vec3 a, Vec3 b);

// Unit vector along v, or the zero vector when |v| <= 1e-5 or v is not finite (never NaN).
Vec3 normalise(Vec3 v);
Vec2 normalise(Vec2 v);

// Unsigned angle between a and b in degrees, 0..180. 0 when either is (nearly) zero.
float angle_between(Vec3 a, Vec3 b);

// a + (b - a) * t with t clamped to [0, 1]; lerp_unclamped extrapolates.
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t);

// Moves current towards target by at most max_delta (a distance) and lands on target
// exactly when it is closer than that.
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);

// Exact position equality as the game defines it: the squared distance is exactly 0.
// (Points closer than about 1e-22 also pass, their squared distance underflows.)
bool same_point(Vec3 a, Vec3 b);

}  // namespace engine
