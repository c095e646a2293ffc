// The loading screen's title: a scene's trailing number set apart, as a player reads it.
#include "engine/viewer/viewer_panels.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LoadingTitle, ANumberAtTheEndOfTheSceneNameGetsASpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"Level2", "Level 2"}, {"Level12", "Level 12"}, {"Level 3", "Level 3"}, {"MainMenu", "MainMenu"},
      {"42", "42"},          {"", ""},
  };
  for (const auto& [scene, title] : cases) EXPECT_EQ(loading_title(scene), title) << scene;
}

}  // namespace
}  // namespace engine
