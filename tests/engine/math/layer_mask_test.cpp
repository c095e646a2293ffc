/*
 * Checks that layer n is bit n of a mask, at compile time and at run time.
 */
#include "engine/math/layer_mask.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LayerMask, NpcSearchDefaultIsTheListedLayers) {
  constexpr LayerMask listed =
      LayerMask::from_layers({0, 10, 11, 13, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
  static_assert(listed == kNpcSearchMaskDefault);
  // Layers 0, 10, 11 and 13 make up the low half, 0x2C01. Bit 31 is set, so the same bits read as
  // a signed int are negative.
  EXPECT_EQ(listed.bits, 0xFFD02C01u);
  EXPECT_EQ(kNpcSearchMaskDefault.as_int(), -3134463);
}

TEST(LayerMask, Contains) {
  const LayerMask m = kNpcSearchMaskDefault;
  for (int layer : {0, 10, 11, 13, 20, 22, 31}) EXPECT_TRUE(m.contains(layer)) << layer;
  for (int layer : {1, 9, 12, 14, 19, 21}) EXPECT_FALSE(m.contains(layer)) << layer;
  // Even the full mask has no layer outside 0 to 31.
  EXPECT_FALSE(kEverythingMask.contains(32));
  EXPECT_FALSE(kEverythingMask.contains(-1));
  EXPECT_FALSE(kNothingMask.contains(0));
}

}  // namespace
}  // namespace engine
