/*
 * Checks the random generator from its raw 32-bit output upwards: a known sequence first, then the
 * mapping to floats, the float and integer ranges, and points in a disc and sphere. Each test
 * seeds its own generator with constants, so a run repeats the same draws and the statistical
 * limits cannot fail by chance.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Random, MatchesThePcg32ReferenceSequence) {
  // The published PCG32 demo output for seed 42, stream 54: proves the algorithm, and with
  // it that every platform gives the same numbers.
  Random rng;
  rng.seed(42u, 54u);
  const std::uint32_t want[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t w : want) EXPECT_EQ(rng.next_u32(), w);
}

TEST(Random, SameSeedSameSequence) {
  Random a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t x = a.next_u32();
    EXPECT_EQ(x, b.next_u32());
    differs = differs || x != c.next_u32();
  }
  EXPECT_TRUE(differs);
  // Reseeding after 100 draws must drop all earlier state, so the next value equals that of a
  // newly built generator.
  a.seed(1234);
  Random fresh(1234);
  EXPECT_EQ(a.range_f(0.0f, 6.0f), fresh.range_f(0.0f, 6.0f));
}

TEST(Random, Value01IsClosed) {
  EXPECT_EQ(Random::unit_closed(0u), 0.0f);
  EXPECT_EQ(Random::unit_closed(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(Random::unit_closed(0x000000FFu), 0.0f);  // the low byte is dropped
  // Without its low byte this is 0xFFFFFE, one step below the 0xFFFFFF that maps to exactly 1.
  EXPECT_LT(Random::unit_closed(0xFFFFFEFFu), 1.0f);
  Random rng(5);
  for (int i = 0; i < 10000; ++i) {
    const float u = rng.value01();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
}

TEST(Random, RangeFClosedAndReversed) {
  Random rng(9);
  float lo = 10.0f, hi = -10.0f;
  for (int i = 0; i < 20000; ++i) {
    const float f = rng.range_f(-5.0f, 5.0f);
    ASSERT_GE(f, -5.0f);
    ASSERT_LE(f, 5.0f);
    const float r = rng.range_f(3.0f, -3.0f);  // a negative "max angle" from a scene
    ASSERT_GE(r, -3.0f);
    ASSERT_LE(r, 3.0f);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  // About 33 of the 20000 draws fall in each outer 0.01 of the 6-wide range, so reversed bounds
  // must still reach both ends.
  EXPECT_LT(lo, -2.99f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_EQ(rng.range_f(2.5f, 2.5f), 2.5f);
  const float big = std::numeric_limits<float>::max();
  const float wide = rng.range_f(-big, big);  // hi - lo overflows float
  EXPECT_TRUE(std::isfinite(wide));
}

TEST(Random, RangeIHalfOpenAndUnbiasedEnough) {
  Random rng(3);
  std::array<int, 7> counts{};
  for (int i = 0; i < 70000; ++i) {
    const std::int32_t v = rng.range_i(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++counts[static_cast<std::size_t>(v + 3)];
  }
  // 70000 draws over 7 values give 10000 each with a standard deviation near 93, so 500 leaves
  // more than five deviations.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rng.range_i(7, 8), 7);
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The span here is 2^32 - 1, which does not fit in an int32.
  for (int i = 0; i < 100; ++i) EXPECT_LT(rng.range_i(kMin, kMax), kMax);
}

TEST(Random, RangeIEmptyOrReversedWarnsOnceAndDrawsNothing) {
  LogCapture log;
  Random rng(77), twin(77);
  EXPECT_EQ(rng.range_i(5, 5), 5);
  EXPECT_EQ(log.count_level(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("Random integer range [5, 5) is empty; using 5"));
  EXPECT_EQ(rng.range_i(0, -2), 0);
  EXPECT_EQ(log.count_level(LogLevel::Warning), 2);
  // The twin has drawn nothing, so equal output shows that the two empty ranges used up no number.
  EXPECT_EQ(rng.next_u32(), twin.next_u32());
}

TEST(Random, DiscAndSphere) {
  Random rng(21);
  int inner = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = rng.inside_unit_disc();
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    inner += (p.x * p.x + p.y * p.y <= 0.25f) ? 1 : 0;
    const Vec3 s = rng.on_unit_sphere();
    ASSERT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-6f);
    const Vec3 b = rng.inside_unit_sphere();
    ASSERT_LE(b.x * b.x + b.y * b.y + b.z * b.z, 1.0f);
  }
  // Uniform over the area: a quarter of the points lie within radius 0.5.
  EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.015);
}

}  // namespace
}  // namespace engine
