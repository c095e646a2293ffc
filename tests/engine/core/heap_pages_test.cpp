// Moving the heap into large pages changes where memory lives, never what it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap_pages.h"

namespace {

bool large_pages_possible() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(f, modes);
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

}  // namespace

TEST(HeapPages, TheHeapKeepsItsContents) {
  // Many small blocks, as a level's objects are, each holding its own number.
  std::vector<std::unique_ptr<uint64_t[]>> blocks;
  for (uint64_t i = 0; i < 100000; ++i) {
    blocks.push_back(std::make_unique<uint64_t[]>(8));
    for (uint64_t k = 0; k < 8; ++k) blocks.back()[k] = i * 8 + k;
  }
  const engine::HeapPages pages = engine::back_heap_with_large_pages();
  for (uint64_t i = 0; i < blocks.size(); ++i) {
    for (uint64_t k = 0; k < 8; ++k) ASSERT_EQ(blocks[i][k], i * 8 + k);
  }
  EXPECT_LE(pages.collapsed_bytes, pages.advised_bytes);
  EXPECT_LE(pages.advised_bytes, pages.heap_bytes);
#if defined(__linux__)
  // Sanitizer builds keep their blocks outside the heap proper; a heap of several large pages
  // is marked wherever the system offers them.
  if (pages.heap_bytes >= (size_t(8) << 20) && large_pages_possible()) {
    EXPECT_GT(pages.advised_bytes, 0u);
  }
#endif
}
