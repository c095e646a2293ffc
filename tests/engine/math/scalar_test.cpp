/*
 * Pins down the scalar helpers at the inputs where float and integer arithmetic goes wrong: ties,
 * NaN, infinities, denormals, the int32 limits and angle wrap-around. The tests are independent,
 * except that the rounding mode belongs to the whole thread; the one test that changes it also
 * restores it. The integer helpers are checked mostly at compile time.
 */
#include "engine/math/scalar.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},    {2.5f, 2.0f},   {3.5f, 4.0f},
                        {99.5f, 100.0f}, {98.5f, 98.0f}, {-1.5f, -2.0f}, {-2.5f, -2.0f},
                        {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {-0.4f, -0.0f}};
  for (const Case& c : cases) EXPECT_EQ(round_half_even(c.in), c.out) << c.in;
  // EXPECT_EQ treats -0 and 0 as equal, so the sign kept by rounding -0.5 needs its own check.
  EXPECT_TRUE(std::signbit(round_half_even(-0.5f)));
  EXPECT_EQ(round_half_even(-0.5f), 0.0f);
}

TEST(ToIntChecked, RejectsWhatHasNoInt32) {
  EXPECT_EQ(to_int_checked(kNaN), std::nullopt);
  EXPECT_EQ(to_int_checked(kInf), std::nullopt);
  EXPECT_EQ(to_int_checked(-kInf), std::nullopt);
  EXPECT_EQ(to_int_checked(3e9f), std::nullopt);
  EXPECT_EQ(to_int_checked(-3e9f), std::nullopt);
  EXPECT_EQ(to_int_checked(2147483648.0f), std::nullopt);  // 2^31, one past INT32_MAX
  EXPECT_EQ(to_int_checked(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
  // Floats just below 2^31 are 128 apart, hence 2147483648 - 128.
  EXPECT_EQ(to_int_checked(2147483520.0f), 2147483520);  // largest float below 2^31
  EXPECT_EQ(to_int_checked(2.5f), 2);
  EXPECT_EQ(to_int_checked(-3.5f), -4);
  EXPECT_EQ(to_int_checked(99.5f), 100);
}

TEST(ToIntChecked, RoundToIntUsesTheCallersFallback) {
  EXPECT_EQ(round_to_int(kInf, 0), 0);
  // The fallback is returned as given; -7 could not come from rounding NaN, so it shows which path
  // was taken.
  EXPECT_EQ(round_to_int(kNaN, -7), -7);
  EXPECT_EQ(round_to_int(1.5f, -7), 2);
}

TEST(FloatEnvironment, WrongRoundingModeIsReportedAndRestored) {
  struct Restore {
    ~Restore() { std::fesetround(FE_TONEAREST); }
  } restore;  // later tests must not inherit a wrong mode if this one fails
  EXPECT_TRUE(check_float_environment());
  LogCapture log;
  // An assertion, because the checks below mean nothing if the platform refuses the mode.
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  EXPECT_FALSE(check_float_environment());
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(log.count_level(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains_substring("upward"));
  volatile float half = 2.5f;  // kept from constant folding
  EXPECT_EQ(round_half_even(half), 2.0f);
}

TEST(MoveTowards, StepsAndLandsExactly) {
  struct Case {
    float value, goal, max_delta, out;
  };
  // A step longer than the remaining distance returns the goal itself, as in 9 to 10 by 3. The
  // values are plain numbers, not angles: 170 to -170 by 180 gives -10 and does not wrap through
  // 180.
  const Case cases[] = {
      {0.0f, 10.0f, 3.0f, 3.0f},    {0.0f, -10.0f, 3.0f, -3.0f}, {9.0f, 10.0f, 3.0f, 10.0f},
      {10.0f, 10.0f, 3.0f, 10.0f},  {0.0f, 0.1f, 180.0f, 0.1f},  {170.0f, -170.0f, 180.0f, -10.0f},
      {0.0f, 10.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(move_towards(c.value, c.goal, c.max_delta), c.out) << c.value << "->" << c.goal;
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(clamp01(-kInf), 0.0f);
  // NaN passes through the clamp, so callers cannot count on a result within 0..1.
  EXPECT_TRUE(std::isnan(clamp01(kNaN)));
}

TEST(ApproxZero, OnlyVanishingValues) {
  const float denorm = std::numeric_limits<float>::denorm_min();
  EXPECT_TRUE(approx_zero(0.0f));
  // The limit lies between 7 and 8 times the smallest denormal and applies to the magnitude, so
  // the sign does not matter.
  EXPECT_TRUE(approx_zero(-7.0f * denorm));
  EXPECT_FALSE(approx_zero(8.0f * denorm));
  EXPECT_FALSE(approx_zero(std::numeric_limits<float>::min()));
  EXPECT_FALSE(approx_zero(1e-30f));
  EXPECT_FALSE(approx_zero(kNaN));
}

TEST(Angles, DeltaAndWrap) {
  EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(delta_angle(10.0f, 350.0f), -20.0f);
  // 810 degrees is two full turns plus 90, and only the 90 remains.
  EXPECT_FLOAT_EQ(delta_angle(0.0f, 720.0f + 90.0f), 90.0f);
  EXPECT_FLOAT_EQ(wrap_degrees(-30.0f), 330.0f);
  EXPECT_EQ(wrap_degrees(720.0f), 0.0f);
  // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to 360 itself, which must
  // become 0.
  EXPECT_EQ(wrap_degrees(-1e-6f), 0.0f);  // not 360
  EXPECT_EQ(kDeg2Rad, 0.017453292f);
}

TEST(WrappingInt, NoSignedOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Signed overflow is not allowed in a constant expression, so these lines compile only if the
  // helpers avoid it.
  static_assert(wrapping_add(kMax, 1) == kMin);
  static_assert(wrapping_sub(kMin, 1) == kMax);
  static_assert(wrapping_add(-5, 3) == -2);

  static_assert(next_index_mod(kMax, 3) == 2);  // 2^31 mod 3, no overflow on the way
  static_assert(next_index_mod(2, 3) == 0);
  static_assert(next_index_mod(0, 3) == 1);
  static_assert(next_index_mod(-5, 3) == 2);  // -4 wrapped into the list
  // An empty list gives index 0 instead of a division by zero.
  static_assert(next_index_mod(4, 0) == 0);
  // 2147483647 mod 7 is 1, and -1 wrapped into 0..6 is 6.
  EXPECT_EQ(next_index_mod(kMin, 7), 6);  // -(2^31 - 1) mod 7, wrapped non-negative
}

}  // namespace
}  // namespace engine
