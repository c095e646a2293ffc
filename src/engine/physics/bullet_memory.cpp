#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/slot_store.h"

namespace engine {
namespace {

constexpr size_t kLine = 64;

// Line-sized slots for the small blocks; larger or more aligned ones go to the C allocator.
// Never destroyed: Bullet objects held by statics may be freed after every other static.
SlotStore& store() {
  static SlotStore* s = new SlotStore(kLine);
  return *s;
}

void* allocate(size_t size, int alignment) {
  const size_t align = alignment > 0 ? size_t(alignment) : alignof(std::max_align_t);
  if (size <= kLine && align <= kLine) return store().take();
  const size_t a = std::max(align, alignof(std::max_align_t));
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void release(void* p) {
  if (!p) return;
  if (store().owns(p)) {
    store().give(p);
  } else {
    std::free(p);
  }
}

const bool installed = [] {
  btAlignedAllocSetCustomAligned(allocate, release);
  return true;
}();

}  // namespace

bool bullet_memory_installed() { return installed; }

}  // namespace engine
