#include "engine/math/smooth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Runs from `from` to `to` for `seconds`; returns the value, checking every step that it
// never passes the target and never turns back.
float run(float from, float to, float smooth_time, float seconds, float dt = kDt) {
  float v = from, vel = 0.0f;
  const int steps = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i) {
    const float next = smooth_towards(v, to, vel, smooth_time, dt);
    EXPECT_TRUE(to > from ? (next >= v && next <= to) : (next <= v && next >= to)) << "step " << i;
    v = next;
  }
  return v;
}

TEST(SmoothTowards, ArrivesInAboutSmoothTimeWithoutOvershoot) {
  // A critically damped spring with w = 2/T covers 1 - 3/e^2 (about 59 %) in T and
  // practically all of it in 4T.
  const float t = 0.3f;
  EXPECT_NEAR(run(0.0f, 1.0f, t, t), 0.594f, 0.03f);
  EXPECT_GT(run(0.0f, 1.0f, t, 4.0f * t), 0.99f);
  EXPECT_NEAR(run(3.0f, 0.5f, t, 4.0f * t), 0.5f, 0.03f);
  // Long frames are where the overshoot clamp matters.
  EXPECT_EQ(run(0.0f, 1.0f, 0.05f, 2.0f, 0.25f), 1.0f);
}

TEST(SmoothTowards, OvershootLandsOnTargetAndStops) {
  float vel = 50.0f;  // moving hard towards the target
  const float out = smooth_towards(0.0f, 1.0f, vel, 0.3f, 0.1f);
  EXPECT_EQ(out, 1.0f);
  EXPECT_EQ(vel, 0.0f);
}

TEST(SmoothTowards, NonPositiveStepChangesNothing) {
  for (float dt : {0.0f, -0.02f, std::nanf("")}) {
    float vel = 0.0f;
    EXPECT_EQ(smooth_towards(2.0f, 2.0f, vel, 0.3f, dt), 2.0f);
    EXPECT_EQ(vel, 0.0f);  // no 0/0 turning into NaN
    vel = 4.0f;
    EXPECT_EQ(smooth_towards(1.0f, 3.0f, vel, 0.3f, dt), 1.0f);
    EXPECT_EQ(vel, 4.0f);
    Vec3 vvel(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(smooth_towards(Vec3(1.0f), Vec3(5.0f), vvel, 0.3f, dt), Vec3(1.0f));
    EXPECT_EQ(vvel, Vec3(1.0f, 2.0f, 3.0f));
  }
}

TEST(SmoothTowards, ZeroSmoothTimeAndSpeedLimit) {
  float vel = 0.0f;
  const float out = smooth_towards(0.0f, 10.0f, vel, 0.0f, kDt);  // T becomes 1e-4: all but snaps
  EXPECT_NEAR(out, 10.0f, 1e-3f);
  EXPECT_LE(out, 10.0f);
  EXPECT_FALSE(std::isnan(vel));
  // Speed limited to 1 unit/s: far from the target it moves about max_speed per second.
  float v = 0.0f;
  vel = 0.0f;
  for (int i = 0; i < 60; ++i) v = smooth_towards(v, 100.0f, vel, 0.3f, kDt, 1.0f);
  EXPECT_NEAR(v, 1.0f, 0.15f);
}

TEST(SmoothTowards, VectorFollowsTheScalarAlongEachAxis) {
  Vec3 v(0.0f), vel(0.0f);
  float s = 0.0f, svel = 0.0f;
  const Vec3 target(0.0f, 0.0f, 4.0f);
  for (int i = 0; i < 90; ++i) {
    v = smooth_towards(v, target, vel, 0.5f, kDt);
    s = smooth_towards(s, 4.0f, svel, 0.5f, kDt);
    ASSERT_LE(v.z, 4.0f);
  }
  EXPECT_NEAR(v.z, s, 1e-4f);
  EXPECT_EQ(v.x, 0.0f);
}

TEST(SmoothTowards, AngleTakesTheShortWay) {
  float a = 350.0f, vel = 0.0f;
  for (int i = 0; i < 240; ++i) a = smooth_towards_angle(a, 10.0f, vel, 0.3f, kDt);
  EXPECT_NEAR(a, 370.0f, 0.05f);  // through 360, continuous, not back through 180
}

}  // namespace
}  // namespace engine
