// The inspector's selection by a click in the view: the ray through the clicked pixel picks
// the nearest collider's object, and a click on nothing keeps the selection.
#include "engine/viewer/inspector.h"

#include <gtest/gtest.h>

#include "../physics/physics_test_world.h"
#include "engine/math/quat.h"

namespace engine {
namespace {

TEST(Inspector, AClickSelectsTheNearestObjectUnderThePointer) {
  physics_test::PhysicsWorld pw;
  pw.box("Near", {0, 1.6f, 5}, {1, 1, 1});
  pw.box("Far", {0, 1.6f, 9}, {1, 1, 1});
  pw.box("Right", {4, 1.6f, 8}, {1, 1, 1});
  pw.tw.frame();
  CameraView view;  // at (0, 1.6, 0), looking along +z
  const glm::vec2 display{1280, 720};
  Inspector inspector;
  inspector.pick(pw.world(), view, {640, 360}, display);
  ASSERT_NE(inspector.selected(), nullptr);
  EXPECT_EQ(inspector.selected()->name(), "Near");
  // Right of the centre, where "Right" stands 4 m aside at 8 m: its screen x is
  // 640 + 4 / 8 / tan(30) * 360.
  inspector.pick(pw.world(), view, {640 + 0.5f / std::tan(glm::radians(30.0f)) * 360, 360}, display);
  EXPECT_EQ(inspector.selected()->name(), "Right");
  inspector.pick(pw.world(), view, {640, 20}, display);  // the sky
  EXPECT_EQ(inspector.selected()->name(), "Right");
}

}  // namespace
}  // namespace engine
