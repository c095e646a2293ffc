#include "engine/core/handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

struct Target : Anchored {
  int id = 0;
  explicit Target(int i) : id(i) {}
};

// Blocks are reused once their last handle goes: a handle kept past its target reads empty
// however many blocks are made and freed around it, and a reused block leads to its new target.
TEST(HandleTest, BlocksOutliveTheirTargetAndAreReusedOnlyOnceTheLastHandleGoes) {
  auto kept_target = std::make_unique<Target>(-1);
  Ref<Target> kept(*kept_target);
  kept_target.reset();
  EXPECT_FALSE(kept);

  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<Ref<Target>> refs;
    for (int i = 0; i < 5000; ++i) {
      targets.push_back(std::make_unique<Target>(i));
      refs.emplace_back(*targets.back());
    }
    for (int i = 0; i < 5000; i += 2) targets[size_t(i)].reset();
    for (int i = 0; i < 5000; ++i) {
      const bool alive = i % 2 == 1;
      ASSERT_EQ(bool(refs[size_t(i)]), alive) << i;
      if (alive) {
        EXPECT_EQ(refs[size_t(i)]->id, i);
      }
    }
    EXPECT_FALSE(kept);
  }
  kept.reset();
  Target fresh(7);
  Ref<Target> again(fresh);
  Ref<Target> copy = again;
  EXPECT_EQ(copy->id, 7);
}

}  // namespace
}  // namespace engine
