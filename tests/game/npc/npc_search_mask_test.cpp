#include "game/npc/npc_search_mask.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Scenes store the mask as a signed number; both readings must stay what they were.
TEST(NpcSearchMask, DefaultIsTheListedLayers) {
  constexpr engine::LayerMask listed =
      engine::LayerMask::from_layers({0, 10, 11, 13, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
  static_assert(listed == kNpcSearchMaskDefault);
  EXPECT_EQ(kNpcSearchMaskDefault.as_int(), -3134463);
  for (int layer : {8, 12}) EXPECT_FALSE(kNpcSearchMaskDefault.contains(layer)) << layer;  // Player, NPC
}

}  // namespace
}  // namespace game
