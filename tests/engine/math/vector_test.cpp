/*
 * Checks the vector, angle and colour helpers, mainly where a direct formula would divide by zero,
 * overflow float or miss its end point. Results that must be hit exactly, such as zero vectors and
 * reached goals, use EXPECT_EQ, while computed ones get a tolerance. No state passes between the
 * tests.
 */
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(Normalise, ZeroBelowThreshold) {
  EXPECT_EQ(normalise(Vec3(0.0f)), Vec3(0.0f));
  EXPECT_EQ(normalise(Vec3(1e-5f, 0.0f, 0.0f)), Vec3(0.0f));  // at the threshold: zero
  EXPECT_EQ(normalise(Vec3(2e-5f, 0.0f, 0.0f)), Vec3(1.0f, 0.0f, 0.0f));
  const Vec3 n = normalise(Vec3(3.0f, 0.0f, -4.0f));
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, -0.8f);
  const Vec3 huge = normalise(Vec3(3e38f, 0.0f, -2e38f));  // |v|^2 overflows float
  EXPECT_FLOAT_EQ(huge.x, 0.83205029f);
  EXPECT_FLOAT_EQ(huge.z, -0.5547002f);
  // An infinite length gives no usable direction, so the result is zero and not NaN.
  EXPECT_EQ(normalise(Vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f)), Vec3(0.0f));
  EXPECT_EQ(normalise(Vec2(0.0f, 5e-6f)), Vec2(0.0f));
  EXPECT_EQ(normalise(Vec2(0.0f, -3.0f)), Vec2(0.0f, -1.0f));
}

TEST(AngleBetween, DegreesWithDegenerateInputs) {
  struct Case {
    Vec3 a, b;
    float degrees;
  };
  // Inputs without a usable direction give 0 degrees, so a caller cannot tell them from parallel
  // vectors by the result.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90.0f},
      {{1, 0, 0}, {-2, 0, 0}, 180.0f},
      {{1, 0, 0}, {1, 1, 0}, 45.0f},
      {{0, 0, 0}, {1, 0, 0}, 0.0f},              // no direction
      {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0.0f},      // sqrt(|a|^2 |b|^2) = 1e-16 < 1e-15
      {{1e20f, 0, 0}, {0, 1e20f, 0}, 90.0f},     // |a|^2 |b|^2 overflows float
      {{0.3f, 0.7f, 0.1f}, {0.3f, 0.7f, 0.1f}, 0.0f},  // dot/|a||b| may round past 1
  };
  for (const Case& c : cases) {
    const float got = angle_between(c.a, c.b);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_NEAR(got, c.degrees, 1e-3f) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
  }
}

TEST(Lerp, ClampedAndUnclamped) {
  const Vec3 a(0.0f), b(10.0f, -10.0f, 2.0f);
  EXPECT_EQ(lerp(a, b, 0.5f), Vec3(5.0f, -5.0f, 1.0f));
  // The factor is clamped to 0..1, so 2 acts as 1 and returns b exactly.
  EXPECT_EQ(lerp(a, b, 2.0f), b);
  EXPECT_EQ(lerp(a, b, -1.0f), a);
  EXPECT_EQ(lerp_unclamped(a, b, 2.0f), Vec3(20.0f, -20.0f, 4.0f));
}

TEST(MoveTowardsVector, StepsAlongTheLineAndLands) {
  const Vec3 from(0.0f), to(3.0f, 4.0f, 0.0f);
  // The distance is 5, so a step of 1 covers a fifth of it: (3/5, 4/5).
  const Vec3 step = move_towards(from, to, 1.0f);
  EXPECT_NEAR(step.x, 0.6f, 1e-6f);
  EXPECT_NEAR(step.y, 0.8f, 1e-6f);
  EXPECT_EQ(move_towards(from, to, 5.0f), to);
  // Start and goal coincide, which must not lead to a division by the zero distance.
  EXPECT_EQ(move_towards(to, to, 0.0f), to);
  EXPECT_EQ(move_towards(Vec3(2.9f, 4.0f, 0.0f), to, 0.5f), to);
}

TEST(SamePoint, ExactSquaredDistance) {
  EXPECT_TRUE(same_point(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f, 2.0f, 3.0f)));
  // One float step at 3 is about 2.4e-7; its square, near 6e-14, is still above zero, so the
  // points differ.
  EXPECT_FALSE(same_point(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f, 2.0f, std::nextafter(3.0f, 4.0f))));
  EXPECT_FLOAT_EQ(distance(Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 3.0f, 4.0f)), 5.0f);
}

TEST(Color, Color32DividesBy255) {
  constexpr Color c = to_color(Color32{255, 0, 51, 128});
  static_assert(c.r == 1.0f && c.g == 0.0f);
  EXPECT_FLOAT_EQ(c.b, 0.2f);
  EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
}

}  // namespace
}  // namespace engine
