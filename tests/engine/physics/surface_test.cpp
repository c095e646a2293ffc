// A collider's material: from a Surface on its object, else the nearest one above it.
#include "engine/physics/surface.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/primitive_colliders.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Bridge, plank and nail form a parent chain with a Surface at each end and none in the middle, so
// one chain covers an own, an inherited and an overriding material.
TEST(Surface, ACollidersMaterialComesFromItsObjectOrTheNearestAboveIt) {
  testing_support::TestWorld tw;
  SceneObject& bridge = tw.make("bridge");
  bridge.add_component<Surface>().material = "planks";
  SceneObject& plank = tw.make("plank", &bridge);
  SceneObject& nail = tw.make("nail", &plank);
  nail.add_component<Surface>().material = "rusted_metal";
  SceneObject& rock = tw.make("rock");

  EXPECT_EQ(Surface::of(bridge.add_component<BoxCollider>()), "planks");
  EXPECT_EQ(Surface::of(plank.add_component<BoxCollider>()), "planks");
  // The nail's own Surface ends the search before it reaches the bridge's "planks" two levels up.
  EXPECT_EQ(Surface::of(nail.add_component<BoxCollider>()), "rusted_metal");
  // With no Surface to find, the result is an empty string.
  EXPECT_EQ(Surface::of(rock.add_component<BoxCollider>()), "");
}

}  // namespace
}  // namespace engine
