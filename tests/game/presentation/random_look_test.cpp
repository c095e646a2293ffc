// Eyes that look around and blink: the ramp's step count and its waits, limits that meet or
// sit apart, a blink cut off part-way, the schedules at their defaults, random looks within
// their angle, target following pulled back to its start, and missing joints or shapes.
#include "game/presentation/random_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "game/presentation/blink_ramp.h"
#include "support/test_world.h"

using namespace engine;
using game::RandomLook;

namespace {

TEST(BlinkRamp, StepCountRoundsHalfToEvenAndNonFiniteCountsGiveNoSteps) {
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float closed, open, speed, dt;
    int32_t steps;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0.7f, 0.02f, 2},     // the defaults at the physics step: 2.37
      {1.0f, 0.0f, 0.55f, 0.02f, 3},    // 3.01
      {1.0f, 0.0f, 0.7f, 1.0f / 60.0f, 3},  // 2.84 at a frame's step
      {0.5f, 0.0f, 0.33f, 0.01f, 5},    // 0.5 * 10 / 1.0 = 5 exactly
      {1.0f, 0.0f, 1.33f, 0.0125f, 2},  // 2.0 / ... : 2.0 rounds to 2
      {1.0f, 1.0f, 0.7f, 0.02f, 0},     // limits equal: no ramp
      {1.0f, 0.0f, 0.7f, 0.0f, 0},      // a zero step: infinity
      {1.0f, 1.0f, 0.7f, 0.0f, 0},      // 0 times infinity: NaN
      {1.0f, 0.0f, 0.7f, 1e-12f, 0},    // beyond a 32-bit count
      {1.0f, 0.0f, kInf, 0.02f, 0},     // an infinitely fast blink
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::blink_ramp_steps(c.closed, c.open, c.speed, c.dt), c.steps)
        << c.closed << " " << c.open << " " << c.speed << " " << c.dt;
  }
  // Halves go to the even neighbour. With the step equal to the speed term the count is the
  // limits' difference exactly: 2.5 gives 2, 3.5 gives 4.
  const float unit = 0.1f / (3.0f * 0.7f + 0.01f);
  EXPECT_EQ(game::blink_ramp_steps(3.0f, 0.5f, 0.7f, unit), 2);
  EXPECT_EQ(game::blink_ramp_steps(1.0f, -2.5f, 0.7f, unit), 4);
  EXPECT_EQ(game::blink_ramp_steps(1.0f, -0.5f, 0.7f, unit), 2);
}

// A head with two eye joints and a mesh whose shape 2 is the blink.
struct Face {
  testing_support::TestWorld tw;
  SceneObject& head = tw.make("Head");
  SceneObject& left = tw.make("Eye L", &head);
  SceneObject& right = tw.make("Eye R", &head);
  SkinnedMesh& mesh = tw.make("Face Mesh", &head).add_component<SkinnedMesh>();
  RandomLook* look = nullptr;

  explicit Face(float frame_time = 1.0f / 60.0f, bool create = true) : tw(frame_time) {
    left.transform().set_local_position({-0.03f, 1.6f, 0.08f});
    right.transform().set_local_position({0.03f, 1.6f, 0.08f});
    mesh.set_blend_shapes({"Smile", "Frown", "EyesClosed", "BrowUp"});
    if (create) make();
  }
  RandomLook& make() {
    auto c = std::make_unique<RandomLook>();
    c->eyeballJoints = {&left, &right};
    c->headMesh = &mesh;
    c->blinkBlendShapeName = "EyesClosed";
    look = static_cast<RandomLook*>(&head.attach_component(std::move(c), true));
    return *look;
  }
  float weight() const { return mesh.blend_shape_weight(2); }
  // Blinks start at every physics step at which none runs.
  void blink_always() {
    look->randomLook = false;
    look->blinkPeriod = -10.0f;
  }
};

struct Change {
  double time;
  float weight;
};

// The weight's changes through the first blink, timed from the blink's start.
std::vector<Change> first_blink(Face& f) {
  std::vector<Change> out;
  double start = -1;
  float last = f.weight();
  for (int i = 0; i < 1000; ++i) {
    f.tw.frame();
    if (start < 0 && f.look->blinking) start = f.tw->time().time;
    if (start < 0) continue;
    if (f.weight() != last || !f.look->blinking) out.push_back({f.tw->time().time - start, f.weight()});
    last = f.weight();
    if (!f.look->blinking) break;
  }
  return out;
}

void expect_changes(const std::vector<Change>& got, const std::vector<Change>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].time, want[i].time, 0.0051) << what << " change " << i;
    EXPECT_NEAR(got[i].weight, want[i].weight, 1e-3) << what << " change " << i;
  }
}

TEST(RandomLook, TheDefaultBlinkTakesTwoRampStepsOfAPhysicsStepEach) {
  Face f(0.005f);  // fine frames, so each wait shows
  f.blink_always();
  // Closing: 0 then (50, not seen) after one wait of 0.02 s, 100 held 0.03 s; opening: 100,
  // then after one wait (50, not seen) and 0. Odd steps do not wait.
  expect_changes(first_blink(f), {{0.02, 100.0f}, {0.07, 0.0f}}, "defaults");
  EXPECT_FALSE(f.look->blinkBlendRoutine.running());
}

TEST(RandomLook, ARampOfThreeStepsWaitsTwicePerRampAndOvershootsBelowAnOpenEye) {
  struct Case {
    const char* name;
    float closed, open, speed;  // each gives 3 steps at 0.02 s
    std::vector<Change> changes;
  };
  const Case cases[] = {
      {"3 steps", 1.0f, 0.0f, 0.55f, {{0.02, 66.667f}, {0.04, 100.0f}, {0.09, 33.333f}, {0.11, 0.0f}}},
      // The closing ramp climbs towards 100 whatever the closed limit, then drops to it; the
      // opening ramp falls from it by up to 100, below 0, before the final 0.
      {"half closed", 0.5f, 0.0f, 0.2733f, {{0.02, 66.667f}, {0.04, 50.0f}, {0.09, -16.667f}, {0.11, 0.0f}}},
      // No ramp: 0, the closed weight for the hold, 0.
      {"limits equal", 0.8f, 0.8f, 0.7f, {{0.0, 80.0f}, {0.03, 0.0f}}},
  };
  for (const Case& c : cases) {
    Face f(0.005f);
    f.blink_always();
    f.look->blinkSpeed = c.speed;
    f.look->blinkClosedLimit = c.closed;
    f.look->blinkOpenLimit = c.open;
    expect_changes(first_blink(f), c.changes, c.name);
  }
}

TEST(RandomLook, ClosedLimitBelowOpenLimitIsRaisedToItAtStart) {
  Face f;
  f.look->blinkClosedLimit = 0.2f;
  f.look->blinkOpenLimit = 0.6f;
  f.tw.frame();
  EXPECT_EQ(f.look->blinkClosedLimit, 0.6f);
}

TEST(RandomLook, ABlinkCutOffPartWayOpensTheEyeAndBlinkingResumes) {
  Face f(0.005f);
  f.blink_always();
  for (int i = 0; i < 1000 && f.weight() < 100.0f; ++i) f.tw.frame();
  ASSERT_EQ(f.weight(), 100.0f);
  ASSERT_TRUE(f.look->blinking);
  f.head.set_active(false);  // the character is switched off mid-blink
  EXPECT_FALSE(f.look->blinking);
  EXPECT_EQ(f.weight(), 0.0f);
  f.head.set_active(true);
  const auto changes = first_blink(f);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().weight, 0.0f);
  EXPECT_FALSE(f.look->blinking);
  EXPECT_GT(std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.weight == 100.0f; }), 0);
}

TEST(RandomLook, AtTheDefaultsBlinksAndLooksComeEveryTwoToFourSecondsWithinTwentyDegrees) {
  Face f;
  SceneObject* target = nullptr;
  std::vector<double> blinks, looks;
  bool was_blinking = false;
  f.tw.frame();  // start: the look objects are made; the first look comes later
  ASSERT_TRUE(f.look->randomLookTarget.get());
  Vec3 last_target = f.look->randomLookTarget->transform().local_position();
  float widest = 0.0f;
  while (f.tw->time().time < 60.0) {
    f.tw.frame();
    if (f.look->blinking && !was_blinking) blinks.push_back(f.tw->time().time);
    was_blinking = f.look->blinking;
    target = f.look->randomLookTarget.get();
    ASSERT_TRUE(target);
    const Vec3 p = target->transform().local_position();
    if (p != last_target) {
      looks.push_back(f.tw->time().time);
      last_target = p;
      EXPECT_FLOAT_EQ(p.z, 1.0f);
      widest = std::max({widest, std::abs(std::atan(p.x)) * kRad2Deg, std::abs(std::atan(p.y)) * kRad2Deg});
      // The first eye looks at the point; the second is turned the same.
      const Vec3 to = normalise(target->transform().position() - f.left.transform().position());
      EXPECT_NEAR(dot(f.left.transform().forward(), to), 1.0f, 1e-5f);
      EXPECT_EQ(f.right.transform().local_rotation(), f.left.transform().local_rotation());
    }
  }
  ASSERT_GE(blinks.size(), 15u);
  ASSERT_GE(looks.size(), 15u);
  // A step can come up to one physics step (and one frame, where the step fell) late.
  for (const auto* times : {&blinks, &looks}) {
    EXPECT_LE((*times)[0], 4.0 + 0.04);
    for (size_t i = 1; i < times->size(); ++i) {
      const double gap = (*times)[i] - (*times)[i - 1];
      EXPECT_GE(gap, 2.0 - 0.02);
      EXPECT_LE(gap, 4.0 + 0.04);
    }
  }
  EXPECT_LE(widest, 20.0f + 1e-3f);
  EXPECT_GT(widest, 10.0f);
}

TEST(RandomLook, TheLookObjectsSitBetweenTheEyesAndALookOfZeroDegreesPointsStraightAhead) {
  Face f(1.0f / 60.0f, false);
  f.head.transform().set_position({2.0f, 0.0f, 0.0f});
  RandomLook& look = f.make();
  look.randomLookMaxAngle = 0.0f;
  look.eyesForwardVector = {1.0f, 0.0f, 1.0f};  // the face looks half right
  f.tw.frame();
  SceneObject* center = look.EyesCenterObject.get();
  ASSERT_TRUE(center);
  EXPECT_EQ(center->name(), "EyesCenter");
  EXPECT_EQ(center->transform().parent(), &f.head.transform());
  EXPECT_NEAR(distance(center->transform().position(), {2.0f, 1.6f, 0.08f}), 0.0f, 1e-5f);
  EXPECT_NEAR(dot(center->transform().forward(), normalise(Vec3(1, 0, 1))), 1.0f, 1e-6f);
  ASSERT_EQ(look.RandomLookTarget.get(), look.randomLookTarget.get());
  EXPECT_EQ(look.RandomLookTarget->name(), "RandomLookTarget");
  EXPECT_EQ(look.RandomLookTarget->transform().parent(), &center->transform());
  look.StartRandomLook();
  const Vec3 p = look.RandomLookTarget->transform().local_position();
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  EXPECT_EQ(p.z, 1.0f);
  const Vec3 ahead = center->transform().position() + center->transform().forward();
  EXPECT_NEAR(distance(look.RandomLookTarget->transform().position(), ahead), 0.0f, 1e-5f);
}

TEST(RandomLook, FollowingATargetStaysWithinTheMaximumAngleOfTheStartRotation) {
  Face f(0.02f, false);
  SceneObject& target = f.tw.make("Visitor");
  target.transform().set_position({0.5f, 1.6f, 2.0f});
  RandomLook& look = f.make();
  look.randomLook = false;
  look.randomBlink = false;
  look.lookTarget = &target;
  f.tw.frame();
  EXPECT_TRUE(look.eyesTrackTarget);
  EXPECT_EQ(look.EyesCenterObject.get(), nullptr);
  // Before the start rotations are recorded the clamp has a zero reference and does nothing.
  f.tw.frames(5);
  const auto looks_at = [&](const SceneObject& eye) {
    return dot(eye.transform().forward(), normalise(target.transform().position() - eye.transform().position()));
  };
  EXPECT_NEAR(looks_at(f.left), 1.0f, 1e-5f);
  EXPECT_EQ(f.right.transform().local_rotation(), f.left.transform().local_rotation());
  f.tw.run_for(0.5);
  const Quat start = look.EyeballStartDirection[0];
  EXPECT_NEAR(angle(start, f.left.transform().local_rotation()), 0.0f, 0.05f);
  // The target moves 40 degrees away: the eye follows only about 10 degrees of it.
  target.transform().set_position(f.left.transform().position() + rotate(euler(0, -40, 0), target.transform().position() - f.left.transform().position()));
  f.tw.frames(3);
  const float moved = angle(start, f.left.transform().local_rotation());
  EXPECT_GT(moved, 8.0f);
  EXPECT_LE(moved, 10.0f + 1e-3f);
  EXPECT_LT(looks_at(f.left), std::cos(25.0f * kDeg2Rad));
  EXPECT_EQ(f.right.transform().local_rotation(), f.left.transform().local_rotation());
}

TEST(RandomLook, MissingJointsSwitchLookingOffAndAMissingShapeSwitchesBlinkingOff) {
  {
    Face f(1.0f / 60.0f, false);
    RandomLook& look = f.make();
    look.eyeballJoints.resize(1);  // one eye only
    look.blinkPeriod = -10.0f;
    f.tw.frames(3);
    EXPECT_FALSE(look.randomLook);
    EXPECT_FALSE(look.eyesTrackTarget);
    EXPECT_EQ(look.randomLookTarget.get(), nullptr);
    look.StartRandomLook();  // from an event list: nothing to turn
    EXPECT_EQ(look.randomLookTarget.get(), nullptr);
    EXPECT_TRUE(look.blinking);  // blinking goes on
  }
  {
    Face f(1.0f / 60.0f, false);
    RandomLook& look = f.make();
    look.blinkBlendShapeName = "Blink";
    look.blinkPeriod = -10.0f;
    f.tw.frames(3);
    EXPECT_TRUE(f.tw.log.contains("Warning: blink blendshape Blink not found"));
    EXPECT_EQ(f.tw.log.count_level(LogLevel::Info), 1);
    EXPECT_FALSE(look.randomBlink);
    EXPECT_FALSE(look.blinking);
    EXPECT_EQ(look.blinkBSindex, -1);
    EXPECT_TRUE(look.randomLookTarget.get());  // looking goes on
    look.StartBlink();  // from an event list: the timing runs, no weight is written
    f.tw.frames(10);
    EXPECT_FALSE(look.blinking);
    EXPECT_EQ(f.mesh.blend_shape_weights(), (std::vector<float>{0, 0, 0, 0}));
  }
}

TEST(RandomLook, TwoBlinkShapesCopiesTheBlinkWeightEveryFrame) {
  Face f(0.005f);
  f.blink_always();
  f.look->TwoBlinkShapes = true;
  f.look->OtherBlinkShape = 3;
  // The copy is frame work, which runs before the blink's routine in each frame: it shows
  // the weight the frame before left.
  bool closed_seen = false;
  float before = f.weight();
  for (int i = 0; i < 40; ++i) {
    f.tw.frame();
    EXPECT_EQ(f.mesh.blend_shape_weight(3), before);
    before = f.weight();
    closed_seen |= f.mesh.blend_shape_weight(3) == 100.0f;
  }
  EXPECT_TRUE(closed_seen);
  f.look->OtherBlinkShape = 9;  // not a shape of this mesh: nothing is copied, nothing breaks
  f.tw.frames(5);
  EXPECT_EQ(f.mesh.blend_shape_count(), 4);
}

}  // namespace
