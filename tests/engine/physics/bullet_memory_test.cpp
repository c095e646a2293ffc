#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Small blocks (a tree node is 56 bytes) each take a cache line of their own; larger or more
// aligned ones keep the alignment asked for; a freed small block is handed out again first.
TEST(BulletMemoryTest, SmallBlocksTakeALineEachAndOthersKeepTheirAlignment) {
  ASSERT_TRUE(bullet_memory_installed());
  std::vector<void*> small;
  std::set<uintptr_t> lines;
  for (int i = 0; i < 3000; ++i) {  // more than one chunk's worth
    void* p = btAlignedAlloc(56, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % 64, 0u);
    lines.insert(address(p) / 64);
    small.push_back(p);
  }
  EXPECT_EQ(lines.size(), small.size());
  void* freed = small[1234];
  btAlignedFree(freed);
  EXPECT_EQ(btAlignedAlloc(40, 16), freed);

  for (const auto& [size, alignment] : std::vector<std::pair<size_t, int>>{{65, 16}, {200, 64}, {24, 128}}) {
    void* p = btAlignedAlloc(size, alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % size_t(alignment), 0u) << size << " " << alignment;
    btAlignedFree(p);
  }
  for (void* p : small) btAlignedFree(p);
}

}  // namespace
}  // namespace engine
