// Rotator and rotate: turns about the object's own axes in flag order, opposite flags
// cancelling, the default speed of 0, and the world-vertical turn of a tilted object.
#include "game/camera/rotators.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/math/quat.h"
#include "support/test_world.h"

using namespace engine;
using game::Rotator;

namespace {

// A quaternion and its negative describe the same rotation, so the absolute dot product is
// compared and not the components. The dot product is the cosine of half the angle between the
// two, so a tolerance of 1e-5 lets through a difference of about half a degree.
void expect_same_rotation(Quat a, Quat b, const std::string& what) {
  EXPECT_NEAR(std::abs(dot(a, b)), 1.0f, 1e-5f) << what;
}

// One frame turns 120 * 0.25 = 30 degrees for each flag. The expected turn is multiplied on the
// right of the start rotation, which makes it a turn about the object's own axes, and the tilted
// start keeps those apart from the world's.
TEST(Rotator, FlagsTurnAboutTheOwnAxesInOrderAndOppositeFlagsCancel) {
  struct Case {
    const char* name;
    bool fx, fy, fz, rx, ry, rz;
    Quat expected;  // after one 0.25 s frame at 120 degrees per second
  };
  const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // The forward turns come first as x, y, z, then the reverse ones in the same order. A pair
  // cancels only when no other turn lies between its two halves, so all six flags together do not
  // lead back to the start.
  const Case cases[] = {
      {"none", false, false, false, false, false, false, quat_identity()},
      {"forward y", false, true, false, false, false, false, angle_axis(30, y)},
      {"reverse y", false, false, false, false, true, false, angle_axis(-30, y)},
      {"forward and reverse y", false, true, false, false, true, false, quat_identity()},
      {"forward x then reverse z", true, false, false, false, false, true,
       multiply(angle_axis(30, x), angle_axis(-30, z))},
      {"all forward", true, true, true, false, false, false,
       multiply(multiply(angle_axis(30, x), angle_axis(30, y)), angle_axis(30, z))},
      {"all six", true, true, true, true, true, true,
       multiply(multiply(multiply(angle_axis(30, x), angle_axis(30, y)), angle_axis(30, z)),
                multiply(multiply(angle_axis(-30, x), angle_axis(-30, y)), angle_axis(-30, z)))},
  };
  for (const Case& c : cases) {
    testing_support::TestWorld tw(0.25f);
    SceneObject& o = tw.make("Fan");
    const Quat start = euler(10, 20, 0);
    o.transform().set_rotation(start);
    auto& r = o.add_component<Rotator>();
    r.speed = 120;
    r.ForwardX = c.fx, r.ForwardY = c.fy, r.ForwardZ = c.fz;
    r.ReverseX = c.rx, r.ReverseY = c.ry, r.ReverseZ = c.rz;
    tw.frame();
    expect_same_rotation(o.transform().rotation(), multiply(start, c.expected), c.name);
  }
}

// The flags are set but the speed is not, so each frame turns by 0 degrees. Twenty frames would
// let even a small turn add up.
TEST(Rotator, BothSpinnersDoNothingAtTheDefaultSpeed) {
  testing_support::TestWorld tw(0.1f);
  SceneObject& a = tw.make("A");
  auto& r = a.add_component<Rotator>();
  r.ForwardX = r.ForwardY = r.ReverseZ = true;
  SceneObject& b = tw.make("B");
  b.add_component<game::rotate>();
  tw.frames(20);
  EXPECT_EQ(a.transform().rotation(), quat_identity());
  EXPECT_EQ(b.transform().rotation(), quat_identity());
}

// Here the turn is multiplied on the left of the tilt, the opposite of Rotator, which makes it a
// turn about the world's axis. With a 90 degree tilt the two orders give clearly different
// results. Four frames of 0.25 s at speed 40 make 40 degrees.
TEST(Rotate, TurnsAboutTheWorldVerticalWhateverTheTilt) {
  testing_support::TestWorld tw(0.25f);
  SceneObject& o = tw.make("Sign");
  const Quat tilt = euler(90, 0, 0);  // lying on its face: its own up is the world's forward
  o.transform().set_rotation(tilt);
  o.add_component<game::rotate>().speed = 40;
  tw.frames(4);  // 1 s
  expect_same_rotation(o.transform().rotation(), multiply(angle_axis(40, {0, 1, 0}), tilt), "rotate");
}

}  // namespace
