/*
 * Steps a value towards a goal, wraps and compares angles in degrees, and turns floats into
 * integers without undefined conversions. Rounding is one chain: round_to_int calls
 * to_int_checked, which calls round_half_even, which obeys the calling thread's current rounding
 * mode. Halves therefore go to even only while that mode is to-nearest.
 */
#include "engine/math/scalar.h"

#include <cfenv>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

float move_towards(float value, float goal, float max_delta) {
  const float diff = goal - value;
  if (std::fabs(diff) <= max_delta) return goal;
  return value + std::copysign(max_delta, diff);
}

float wrap_degrees(float degrees) {
  if (!std::isfinite(degrees)) return degrees;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative input plus 360 rounds up to 360 itself; -0 reads as 0.
  if (r >= 360.0f || r == 0.0f) r = 0.0f;
  return r;
}

float delta_angle(float a_degrees, float b_degrees) {
  // fmod leaves the difference strictly between -360 and 360, so a single correction is enough:
  // 350 to 10 gives -340, then 20. An exact half turn keeps its sign.
  float d = std::fmod(b_degrees - a_degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

bool approx_zero(float x) { return std::fabs(x) < kApproxZero; }

float round_half_even(float v) { return std::nearbyint(v); }

bool check_float_environment() {
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return true;
  log_errorf("Floating-point rounding mode is {} instead of to-nearest (set by a native library?); "
             "restoring to-nearest so rounding stays half-to-even",
             mode == FE_UPWARD     ? "upward"
             : mode == FE_DOWNWARD ? "downward"
             : mode == FE_TOWARDZERO ? "toward zero"
                                     : "unknown");
  std::fesetround(FE_TONEAREST);
  return false;
}

std::optional<std::int32_t> to_int_checked(float v) {
  if (!std::isfinite(v)) return std::nullopt;
  // The range is tested after rounding, because the cast below is undefined for a value outside
  // int32.
  const float r = round_half_even(v);
  // 2^31 is exact in float; INT32_MAX itself is not representable.
  if (r < -2147483648.0f || r >= 2147483648.0f) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::int32_t round_to_int(float v, std::int32_t fallback) { return to_int_checked(v).value_or(fallback); }

}  // namespace engine
