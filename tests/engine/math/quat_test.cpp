#include "engine/math/quat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/random.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace engine {
namespace {

::testing::AssertionResult near_vec(Vec3 got, Vec3 want, float tol = 2e-5f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

// Same rotation (q and -q included): the three axes land in the same places.
::testing::AssertionResult same_rotation(Quat a, Quat b, float tol = 2e-5f) {
  for (Vec3 axis : {kWorldRight, kWorldUp, kWorldForward}) {
    auto r = near_vec(rotate(a, axis), rotate(b, axis), tol);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

bool is_finite_unit(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         std::fabs(dot(q, q) - 1.0f) < 1e-5f;
}

TEST(Euler, AxesAndSigns) {
  struct Case {
    Vec3 euler_deg, v, want;
  };
  const Case cases[] = {
      {{0, 90, 0}, kWorldForward, kWorldRight},     // positive yaw turns +z towards +x
      {{0, -90, 0}, kWorldForward, -kWorldRight},
      {{90, 0, 0}, kWorldForward, -kWorldUp},       // positive pitch looks down
      {{0, 0, 90}, kWorldRight, kWorldUp},          // roll about +z
      {{90, 0, 90}, kWorldRight, kWorldForward},    // z first, then x: x -> y -> z
      {{90, 90, 0}, kWorldUp, kWorldRight},         // x then y: y -> z -> x
      {{0, 90, 90}, kWorldRight, kWorldUp},         // z then y: x -> y, y stays
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near_vec(rotate(euler(c.euler_deg), c.v), c.want))
        << "euler " << c.euler_deg.x << "," << c.euler_deg.y << "," << c.euler_deg.z;
  }
}

TEST(Euler, IsYThenXThenZAboutWorldAxes) {
  Random rng(7);
  for (int i = 0; i < 50; ++i) {
    const float x = rng.range_f(-180, 180), y = rng.range_f(-180, 180), z = rng.range_f(-180, 180);
    const Quat composed = angle_axis(y, kWorldUp) * angle_axis(x, kWorldRight) * angle_axis(z, kWorldForward);
    EXPECT_TRUE(same_rotation(euler(x, y, z), composed));
  }
}

TEST(Euler, ReadBackInCanonicalRange) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{30, 45, 60}, {30, 45, 60}},   {{-30, 0, 0}, {330, 0, 0}},
      {{10, -10, -170}, {10, 350, 190}}, {{89.9f, 10, 20}, {89.9f, 10, 20}}, {{0, 180, 0}, {0, 180, 0}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      // Gimbal lock: roll folds into yaw (yaw - roll at +90, yaw + roll at -90).
      {{90, 30, 0}, {90, 30, 0}},   {{90, 30, 40}, {90, 350, 0}}, {{-90, 30, 40}, {270, 70, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 got = euler_angles(euler(c.in));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(delta_angle(got[k], c.out[k]), 0.0f, 2e-3f)
          << "in " << c.in.x << "," << c.in.y << "," << c.in.z << " axis " << k << " got " << got[k];
    }
  }
}

TEST(Euler, RoundTripIsTheSameRotationEverywhere) {
  Random rng(11);
  const float pitches[] = {90.0f, -90.0f, 89.99f, -89.9999f, 90.0001f, 180.0f, 270.0f};
  for (int i = 0; i < 300; ++i) {
    const float x = i < 7 * 20 ? pitches[i % 7] : rng.range_f(-360, 360);
    const Quat q = euler(x, rng.range_f(-360, 360), rng.range_f(-360, 360));
    const Vec3 e = euler_angles(q);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(e[k], 0.0f);
      EXPECT_LT(e[k], 360.0f);
    }
    EXPECT_TRUE(same_rotation(euler(e), q, 1e-4f)) << "pitch " << x;
  }
  EXPECT_EQ(euler_angles(Quat(0, 0, 0, 0)), Vec3(0.0f));
}

TEST(LookRotation, PutsForwardOnTheDirection) {
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {3, -2, 5}, {-1, 0.5f, -4}, {0.001f, -1, 0}, {0, 0, -7}};
  for (Vec3 d : dirs) {
    const Quat q = look_rotation(d);
    ASSERT_TRUE(is_finite_unit(q));
    EXPECT_TRUE(near_vec(forward_of(q), normalise(d)));
    EXPECT_NEAR(right_of(q).y, 0.0f, 1e-5f);  // no roll: up as close to world up as it gets
    EXPECT_GE(up_of(q).y, 0.0f);
  }
  EXPECT_TRUE(same_rotation(look_rotation(kWorldForward), quat_identity()));
  EXPECT_NEAR(euler_angles(look_rotation(Vec3(1, 0, 0))).y, 90.0f, 1e-3f);
  EXPECT_NEAR(euler_angles(look_rotation(Vec3(0, -1, 1))).x, 45.0f, 1e-3f);
}

TEST(LookRotation, DegenerateDirections) {
  EXPECT_EQ(look_rotation(Vec3(0.0f)), quat_identity());
  EXPECT_EQ(look_rotation(Vec3(1e-6f, 0, 0)), quat_identity());
  // Along world up or down: forward still right, a plain pitch with right = +x.
  for (Vec3 d : {kWorldUp, -kWorldUp, Vec3(0, 2.0f, 1e-7f), Vec3(1e-9f, -3.0f, 0)}) {
    const Quat q = look_rotation(d);
    ASSERT_TRUE(is_finite_unit(q));
    EXPECT_TRUE(near_vec(forward_of(q), normalise(d)));
    EXPECT_TRUE(near_vec(right_of(q), kWorldRight));
  }
  // Forward along a custom up that is world x: the second fallback.
  const Quat q = look_rotation(Vec3(2, 0, 0), Vec3(1, 0, 0));
  ASSERT_TRUE(is_finite_unit(q));
  EXPECT_TRUE(near_vec(forward_of(q), kWorldRight));
  // A zero up counts as world up.
  EXPECT_TRUE(same_rotation(look_rotation(Vec3(1, 1, 0), Vec3(0.0f)), look_rotation(Vec3(1, 1, 0))));
  // A custom up is honoured.
  EXPECT_TRUE(near_vec(up_of(look_rotation(kWorldForward, Vec3(1, 0, 0))), kWorldRight));
}

TEST(Slerp, EndpointsClampAndShortestArc) {
  const Quat a = euler(0, 0, 0), b = euler(0, 90, 0);
  EXPECT_TRUE(same_rotation(slerp(a, b, 0.0f), a));
  EXPECT_TRUE(same_rotation(slerp(a, b, 1.0f), b));
  EXPECT_TRUE(same_rotation(slerp(a, b, -3.0f), a));
  EXPECT_TRUE(same_rotation(slerp(a, b, 2.5f), b));  // long frames never extrapolate
  EXPECT_TRUE(same_rotation(slerp(a, b, 0.5f), euler(0, 45, 0)));
  EXPECT_TRUE(same_rotation(slerp(a, b, 1.0f / 3.0f), euler(0, 30, 0)));
  // -b is the same rotation; the short way is still 45 at the middle, not 225.
  const Quat minus_b(-b.w, -b.x, -b.y, -b.z);
  EXPECT_TRUE(same_rotation(slerp(a, minus_b, 0.5f), euler(0, 45, 0)));
  EXPECT_TRUE(same_rotation(slerp(euler(0, 170, 0), euler(0, -170, 0), 0.5f), euler(0, 180, 0)));
}

TEST(Slerp, NearlyEqualAndZeroInputsStayFinite) {
  const Quat a = euler(10, 20, 30);
  const Quat b = euler(10, 20.0001f, 30);
  for (float t : {0.0f, 0.3f, 1.0f}) {
    const Quat q = slerp(a, b, t);
    ASSERT_TRUE(is_finite_unit(q));
    EXPECT_TRUE(same_rotation(q, a));
  }
  EXPECT_TRUE(is_finite_unit(slerp(a, a, 0.5f)));
  EXPECT_EQ(slerp(Quat(0, 0, 0, 0), Quat(0, 0, 0, 0), 0.5f), quat_identity());
}

TEST(Nlerp, ClampedShortestAndNormalised) {
  const Quat a = quat_identity(), b = euler(0, 90, 0);
  const Quat minus_b(-b.w, -b.x, -b.y, -b.z);
  EXPECT_TRUE(same_rotation(nlerp(a, b, 0.5f), euler(0, 45, 0)));  // symmetric midpoint is exact
  EXPECT_TRUE(same_rotation(nlerp(a, minus_b, 0.5f), euler(0, 45, 0)));
  EXPECT_TRUE(same_rotation(nlerp(a, b, 9.0f), b));
  EXPECT_TRUE(same_rotation(nlerp(a, b, -1.0f), a));
  EXPECT_TRUE(is_finite_unit(nlerp(a, b, 0.2f)));
  // From the all-zero "unset" rotation with factor 0 nothing is left to normalise.
  const Quat zero(0, 0, 0, 0);
  EXPECT_EQ(nlerp_checked(zero, b, 0.0f), std::nullopt);
  EXPECT_EQ(nlerp(zero, b, 0.0f), quat_identity());
  ASSERT_TRUE(nlerp_checked(zero, b, 0.5f).has_value());
  EXPECT_TRUE(same_rotation(*nlerp_checked(zero, b, 0.5f), b));  // normalises back to b
}

TEST(QuatAngle, DegreesAndThreshold) {
  const Quat a = quat_identity();
  EXPECT_NEAR(angle(a, euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(angle(euler(0, 350, 0), euler(0, 10, 0)), 20.0f, 1e-3f);
  const Quat b = euler(30, 40, 50);
  EXPECT_EQ(angle(b, Quat(-b.w, -b.x, -b.y, -b.z)), 0.0f);
  EXPECT_EQ(angle(a, euler(0, 0.1f, 0)), 0.0f);  // |dot| > 0.999999
  EXPECT_GT(angle(a, euler(0, 0.2f, 0)), 0.0f);
  EXPECT_NEAR(angle(Quat(0, 0, 0, 0), a), 180.0f, 1e-3f);
}

TEST(RotateTowards, LimitedStepThenExact) {
  const Quat from = quat_identity(), to = euler(0, 90, 0);
  EXPECT_TRUE(same_rotation(rotate_towards(from, to, 30.0f), euler(0, 30, 0), 1e-4f));
  EXPECT_EQ(rotate_towards(from, to, 120.0f), to);
  EXPECT_TRUE(same_rotation(rotate_towards(from, to, -10.0f), from));
  EXPECT_EQ(rotate_towards(to, to, 5.0f), to);
}

TEST(QuatBasics, NormaliseInverseAngleAxis) {
  EXPECT_EQ(normalise(Quat(0, 0, 0, 0)), quat_identity());
  EXPECT_EQ(normalise_checked(Quat(0, 0, 0, 0)), std::nullopt);
  const Quat n = normalise(Quat(2, 0, 0, 0));
  EXPECT_EQ(n, quat_identity());
  const Quat q = euler(12, 34, 56);
  EXPECT_TRUE(same_rotation(multiply(inverse(q), q), quat_identity()));
  const Quat doubled(2.0f * q.w, 2.0f * q.x, 2.0f * q.y, 2.0f * q.z);
  const Quat p = inverse(doubled) * doubled;  // a true inverse, not just the conjugate
  EXPECT_NEAR(p.w, 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 0.0f, 1e-5f);
  EXPECT_EQ(inverse(Quat(0, 0, 0, 0)), quat_identity());
  EXPECT_EQ(angle_axis(45.0f, Vec3(0.0f)), quat_identity());
  EXPECT_TRUE(same_rotation(angle_axis(90.0f, Vec3(0, 5, 0)), euler(0, 90, 0)));
  // A turn about the object's own axis: multiplied on the right.
  const Quat yawed = euler(0, 90, 0);
  EXPECT_TRUE(near_vec(forward_of(yawed * angle_axis(90.0f, kWorldRight)), -kWorldUp));
  EXPECT_TRUE(near_vec(right_of(yawed * angle_axis(90.0f, kWorldUp)), -kWorldRight));
}

}  // namespace
}  // namespace engine
