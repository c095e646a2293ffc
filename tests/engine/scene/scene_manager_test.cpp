// Scene loads: requested at once, carried out at the end of the frame, the last request of a
// frame winning; a broken or unknown scene changes nothing; survivors stay.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "support/content_folder.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Starts with the content installed but no scene loaded, so each test calls load_now("A") first.
class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(content.install(world));
    scenes = &world.service<SceneManager>();
  }

  // The order here is the build index: A is 0, B is 1, Broken is 2. Broken is listed but cannot
  // load because of its unknown tag.
  testing_support::ContentFolder content{"scenes-test",
                                         {{"A", R"({"format": 1, "objects": [{"id": "a", "name": "InA"}]})"},
                                          {"B", R"({"format": 1, "objects": [{"id": "b", "name": "InB"}]})"},
                                          {"Broken", R"({"format": 1, "objects": [{"id": "x", "tag": "Nope"}]})"}}};
  LogCapture log;
  World world;
  SceneManager* scenes = nullptr;
};

}  // namespace

TEST_F(SceneManagerTest, LoadsAtTheEndOfTheFrameAndTheLastRequestWins) {
  ASSERT_TRUE(scenes->load_now("A"));
  EXPECT_EQ(scenes->active_build_index(), 0);
  SceneObject& keeper = world.create_object("Keeper");
  world.set_survives_loads(keeper);
  // Lets level time run on, so the zero checked after the load proves a reset.
  world.step(0.5f);
  scenes->load("Broken");
  // Index 1 is B. It takes the place of the waiting request, so Broken is never tried.
  scenes->load(1);
  EXPECT_TRUE(log.contains_substring("Scene load of 'B' replaces the load of 'Broken'"));
  EXPECT_TRUE(world.find("InA"));  // not before the end of the frame
  world.step(0.1f);
  EXPECT_FALSE(world.find("InA"));
  EXPECT_TRUE(world.find("InB"));
  EXPECT_TRUE(world.find("Keeper"));
  EXPECT_EQ(scenes->active_scene_name(), "B");
  // The step that carries out the load adds none of its 0.1 to the new scene's time; counting
  // starts with the next step.
  EXPECT_NEAR(world.time().time_since_level_load(), 0, 1e-6);
  world.step(0.1f);
  EXPECT_NEAR(world.time().time_since_level_load(), 0.1, 1e-6);
}

TEST_F(SceneManagerTest, UnknownOrBrokenScenesChangeNothing) {
  ASSERT_TRUE(scenes->load_now("A"));
  const uint64_t generation = scenes->load_generation();
  // An unknown name or an index past the end is refused at the call, so both messages are there
  // before any step.
  scenes->load("Nowhere");
  scenes->load(7);
  EXPECT_TRUE(log.contains("Scene 'Nowhere' cannot be loaded: it is not in the build list"));
  EXPECT_TRUE(log.contains("Scene 7 cannot be loaded: the build list has 3 scenes"));
  // Broken is in the build list, so the request is accepted and fails only when the step reads the
  // scene.
  scenes->load("Broken");
  world.step(0.1f);
  EXPECT_TRUE(log.contains_substring("scenes/Broken.json:/objects/0/tag: unknown tag 'Nope'"));
  EXPECT_TRUE(world.find("InA"));
  EXPECT_EQ(scenes->active_scene_name(), "A");
  // The generation counts completed loads here, so neither refused requests nor a failed load may
  // move it.
  EXPECT_EQ(scenes->load_generation(), generation);
}

TEST_F(SceneManagerTest, TheLoadingScreenIsShownWithTheSceneNameBeforeTheOldSceneGoes) {
  ASSERT_TRUE(scenes->load_now("A"));
  std::vector<std::string> shown;
  bool old_scene_there = false;
  scenes->set_loading_presenter([&](const std::string& name) {
    shown.push_back(name);
    // Looked up during the call itself, since after the step InA is gone either way.
    old_scene_there = world.find("InA") != nullptr;
  });
  scenes->load("B");
  EXPECT_TRUE(shown.empty()) << "only when the load is carried out";
  world.step(0.1f);
  EXPECT_EQ(shown, std::vector<std::string>{"B"});
  EXPECT_TRUE(old_scene_there);
  EXPECT_TRUE(world.find("InB"));
}
