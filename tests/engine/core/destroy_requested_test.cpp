// The destroy-requested hook: a component may move children out of a subtree that is about
// to be destroyed; scene unloads do not ask.
#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace engine;

namespace {

// Moves `rider` to the root when its object is about to go, and counts the calls.
class SetsDown : public Component {
  GAME_COMPONENT(DestroyTestSetsDown)

 public:
  Ref<SceneObject> rider;
  int calls = 0;

 protected:
  void on_destroy_requested() override {
    ++calls;
    if (rider) rider->transform().set_parent(nullptr, true);
  }
};

TEST(DestroyRequested, AComponentCanTakeAChildOutOfTheDoomedSubtree) {
  testing_support::TestWorld tw;
  SceneObject& root = tw.make("Root");
  SceneObject& platform = tw.make("Platform", &root);
  SceneObject& rider = tw.make("Rider", &platform);
  SceneObject& cargo = tw.make("Cargo", &platform);
  rider.transform().set_position({1, 2, 3});
  auto& hook = platform.add_component<SetsDown>();
  hook.rider = &rider;
  Ref<SceneObject> rider_ref = &rider, cargo_ref = &cargo, platform_ref = &platform;

  tw->destroy(root);  // the hook runs for descendants too
  EXPECT_EQ(hook.calls, 1);
  EXPECT_FALSE(rider.destroy_pending());
  EXPECT_TRUE(cargo.destroy_pending());
  tw->destroy(platform);
  EXPECT_EQ(hook.calls, 1) << "once only";
  tw.frame();
  EXPECT_TRUE(rider_ref);
  EXPECT_EQ(rider.transform().parent(), nullptr);
  EXPECT_EQ(rider.transform().position(), Vec3(1, 2, 3));
  EXPECT_FALSE(cargo_ref);
  EXPECT_FALSE(platform_ref);
}

TEST(DestroyRequested, ASceneUnloadDoesNotAsk) {
  testing_support::TestWorld tw;
  SceneObject& platform = tw.make("Platform");
  SceneObject& rider = tw.make("Rider", &platform);
  auto& hook = platform.add_component<SetsDown>();
  hook.rider = &rider;
  Ref<SceneObject> rider_ref = &rider;
  tw->unload_scene_objects();
  EXPECT_FALSE(rider_ref) << "everything of the old scene goes";
  EXPECT_EQ(tw->live_object_count(), 0);
}

}  // namespace
