// The main camera look-up and the field of view.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/scene_object.h"
#include "engine/render/register_render_types.h"
#include "support/test_world.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// Checks which camera the look-up returns as cameras are added, disabled and deactivated in a test
// world, and how the field of view is held within its limits. The fixture registers the render
// types before a test adds cameras, and its helper puts each camera on an object of its own.
class MainCamera : public ::testing::Test {
 protected:
  MainCamera() { register_render_types(); }
  Camera& camera(const std::string& name, bool main) {
    Camera& c = tw.make(name).add_component<Camera>();
    c.main = main;
    return c;
  }
  TestWorld tw;
};

TEST_F(MainCamera, NoneOrTheOneFlaggedMain) {
  EXPECT_EQ(main_camera(tw.world()), nullptr);
  camera("minimap", false);
  EXPECT_EQ(main_camera(tw.world()), nullptr);
  Camera& player = camera("player view", true);
  EXPECT_EQ(main_camera(tw.world()), &player);
  // Both ways of switching a camera off are tried apart: it is enabled again before its object is
  // deactivated, so the second null comes from the object alone.
  player.set_enabled(false);
  EXPECT_EQ(main_camera(tw.world()), nullptr);
  player.set_enabled(true);
  player.object().set_active(false);
  EXPECT_EQ(main_camera(tw.world()), nullptr);
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 0);
}

TEST_F(MainCamera, SeveralGiveTheFirstActiveOneAndOneWarning) {
  // Made first but inactive, so it is neither returned nor counted: the warning says 2, not 3.
  Camera& off = camera("old view", true);
  off.object().set_active(false);
  Camera& first = camera("player view", true);
  camera("cut-scene view", true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(main_camera(tw.world()), &first);
  EXPECT_EQ(tw.log.count("There are 2 active main cameras; the first, on 'player view', is used"), 1);
  EXPECT_EQ(tw.log.count_level(LogLevel::Warning), 1);
}

TEST(Camera, FieldOfViewInDegreesWithinItsLimits) {
  Camera c;
  EXPECT_EQ(c.field_of_view(), 60.0f);
  struct Case {
    float set, reads;
  };
  // NaN has to land on a limit too, here the upper one, since it fails every comparison and could
  // slip through a plain range test.
  for (const Case& k : {Case{90, 90}, Case{15, 15}, Case{0, 1}, Case{-5, 1}, Case{200, 179},
                        Case{std::numeric_limits<float>::quiet_NaN(), 179}}) {
    c.set_field_of_view(k.set);
    EXPECT_EQ(c.field_of_view(), k.reads) << k.set;
  }
}

}  // namespace
}  // namespace engine
