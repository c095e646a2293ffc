#include "game/presentation/layer_colors.h"

#include <gtest/gtest.h>

#include "engine/viewer/scene_drawables.h"
#include "support/test_world.h"

namespace game {
namespace {

// The viewer tells the player and the NPCs apart from each other and from the walls.
TEST(LayerColors, ThePlayerAndTheNpcsStandOut) {
  testing_support::TestWorld tw;
  tw.settings();  // layer 8 is "Player", 12 "NPC"
  const glm::vec4 plain = engine::collider_color(tw.world(), 0);
  install_layer_colors(tw.world());
  const glm::vec4 player = engine::collider_color(tw.world(), 8), npc = engine::collider_color(tw.world(), 12);
  EXPECT_NE(player, plain);
  EXPECT_NE(npc, plain);
  EXPECT_NE(player, npc);
  EXPECT_EQ(engine::collider_color(tw.world(), 0), plain);
}

}  // namespace
}  // namespace game
