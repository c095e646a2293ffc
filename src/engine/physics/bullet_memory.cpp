#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

constexpr size_t kLine = 64;
constexpr size_t kChunk = size_t(64) << 10;  // chunks are aligned to their size

// Line-sized slots in chunks that never move; a freed slot is handed out again first. Larger
// or more aligned blocks go to the C allocator. Single-threaded, as the game logic is.
class LineStore {
 public:
  void* take() {
    if (free_) {
      void* p = free_;
      free_ = *static_cast<void**>(free_);
      return p;
    }
    if (next_ == end_) {
      char* chunk = static_cast<char*>(std::aligned_alloc(kChunk, kChunk));
      if (!chunk) return nullptr;
      chunks_.insert(reinterpret_cast<uintptr_t>(chunk));
      next_ = chunk;
      end_ = chunk + kChunk;
    }
    void* p = next_;
    next_ += kLine;
    return p;
  }
  bool owns(const void* p) const {
    return chunks_.count(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kChunk - 1)) != 0;
  }
  void give(void* p) {
    *static_cast<void**>(p) = free_;
    free_ = p;
  }

 private:
  std::unordered_set<uintptr_t> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_ = nullptr;
};

// Never destroyed: Bullet objects held by statics may be freed after every other static.
LineStore& store() {
  static LineStore* s = new LineStore;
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
