/*
 * Checks that layer n sets bit n of the mask, and that the numbers 32 and -1 are not contained
 * even in the full mask.
 */
#include "engine/math/layer_mask.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LayerMask, Contains) {
  const LayerMask m = LayerMask::from_layers({0, 10, 11, 13, 20, 22, 31});
  for (int layer : {0, 10, 11, 13, 20, 22, 31}) EXPECT_TRUE(m.contains(layer)) << layer;
  for (int layer : {1, 9, 12, 14, 19, 21, 30}) EXPECT_FALSE(m.contains(layer)) << layer;
  EXPECT_EQ(m.bits, 0x80502C01u);
  EXPECT_FALSE(kEverythingMask.contains(32));
  EXPECT_FALSE(kEverythingMask.contains(-1));
  EXPECT_FALSE(kNothingMask.contains(0));
}

}  // namespace
}  // namespace engine
