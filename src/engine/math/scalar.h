#pragma once
// Scalar helpers: clamps, stepping towards a goal, the approximate-zero test, rounding with
// halves to even, and the only sanctioned float -> int conversion. Integer helpers keep
// counters and indices free of signed overflow.
#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
// Degrees to radians exactly as the game's data was tuned with (not pi/180 to full precision).
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

// v limited to [lo, hi]. A NaN v stays NaN; lo > hi is the caller's mistake and gives hi.
constexpr float clamp(float v, float lo, float hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

// Moves value towards goal by at most max_delta and lands on goal exactly when it is closer
// than that. Plain numbers: no wrapping of angles. A negative max_delta moves away.
float move_towards(float value, float goal, float max_delta);

// The shortest signed difference from angle a to angle b, in degrees, in [-180, 180].
float delta_angle(float a_degrees, float b_degrees);

// Wraps degrees into [0, 360). Non-finite input is returned unchanged.
float wrap_degrees(float degrees);

// "Practically zero": below 8 times the smallest positive (denormal) float. Much stricter
// than epsilon; a decaying value passes only once it has all but vanished.
inline constexpr float kApproxZero = 8.0f * std::numeric_limits<float>::denorm_min();
bool approx_zero(float x);

// Nearest integer value with halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -0.5 -> -0). Relies on the to-nearest rounding mode, which check_float_environment()
// verifies at start-up.
float round_half_even(float v);

// Start-up check of the floating-point environment of the calling thread. When the rounding
// mode is not to-nearest (some native library changed it) it logs an error, restores
// to-nearest and returns false.
bool check_float_environment();

// The one way from float to int: rounds half to even, then converts. Empty when v is not
// finite or the rounded value lies outside int32.
std::optional<std::int32_t> to_int_checked(float v);
// As above, with the caller's stated fallback for the empty case.
std::int32_t round_to_int(float v, std::int32_t fallback);

// Two's-complement wrap-around arithmetic for counters the scene may push to the limits
// (INT32_MAX + 1 gives INT32_MIN instead of undefined behaviour).
constexpr std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// (idx + 1) modulo n, computed in 64 bits so INT32_MAX + 1 cannot overflow, and always in
// [0, n): an index the scene set below zero is wrapped into the list, not left negative.
// n <= 0 (an empty list) gives 0; callers test for the empty list before indexing.
constexpr std::int32_t next_index_mod(std::int32_t idx, std::int32_t n) {
  if (n <= 0) return 0;
  const std::int64_t r = (static_cast<std::int64_t>(idx) + 1) % n;
  return static_cast<std::int32_t>(r < 0 ? r + n : r);
}

}  // namespace engine
