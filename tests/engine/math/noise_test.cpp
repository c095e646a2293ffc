/*
 * Checks perlin_noise by its properties instead of a table of values: range, spread,
 * repeatability, smoothness, period and behaviour on extreme input.
 */
#include "engine/math/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(PerlinNoise, RoughlyZeroToOneAndVaried) {
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 50; ++j) {
      // Steps that are not whole numbers keep the samples from all landing on lattice points,
      // where the result is 0.5.
      const float n = perlin_noise(static_cast<float>(i) * 0.137f, static_cast<float>(j) * 0.291f + 0.05f);
      ASSERT_TRUE(std::isfinite(n));
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  }
  // The result may stray slightly outside 0 to 1, so callers that need that range must clamp.
  EXPECT_GE(lo, -0.1f);
  EXPECT_LE(hi, 1.1f);
  EXPECT_LT(lo, 0.25f);  // uses the range, not a constant
  EXPECT_GT(hi, 0.75f);
}

TEST(PerlinNoise, DeterministicContinuousAndPeriodic) {
  EXPECT_EQ(perlin_noise(3.3f, 1.7f), perlin_noise(3.3f, 1.7f));
  EXPECT_EQ(perlin_noise(2.0f, 5.0f), 0.5f);  // lattice points
  EXPECT_NE(perlin_noise(2.5f, 5.3f), perlin_noise(5.3f, 2.5f));
  for (float x = 0.0f; x < 20.0f; x += 0.37f) {
    EXPECT_NEAR(perlin_noise(x, 0.4f), perlin_noise(x + 1e-3f, 0.4f), 5e-3f) << x;
  }
  // The pattern repeats every 256 units, also below zero: -3.75 + 256 = 252.25. These inputs are
  // exact in a float, so the results can be compared exactly.
  EXPECT_EQ(perlin_noise(1.25f + 256.0f, 7.5f), perlin_noise(1.25f, 7.5f));
  EXPECT_EQ(perlin_noise(-3.75f, 2.25f), perlin_noise(252.25f, 2.25f));
}

TEST(PerlinNoise, HugeAndNonFiniteInputsAreSafe) {
  // Game time or a scene value far beyond int range must not reach the int conversion.
  EXPECT_TRUE(std::isfinite(perlin_noise(3e9f, 1e30f)));
  EXPECT_EQ(perlin_noise(std::numeric_limits<float>::infinity(), 1.0f), 0.5f);
  EXPECT_EQ(perlin_noise(0.3f, std::nanf("")), 0.5f);
}

}  // namespace
}  // namespace engine
