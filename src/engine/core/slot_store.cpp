/*
 * Carves 64 KB chunks into equal slots and links freed ones through their own first bytes; chunks
 * go back to the system only in the destructor.
 */
#include "engine/core/slot_store.h"

#include <cassert>
#include <cstdlib>

namespace engine {

SlotStore::SlotStore(size_t slot_size) : slot_size_(slot_size) {
  assert(slot_size >= sizeof(void*) && slot_size <= 4096 && (slot_size & (slot_size - 1)) == 0);
}

SlotStore::~SlotStore() {
  for (uintptr_t chunk : chunks_) std::free(reinterpret_cast<void*>(chunk));
}

void* SlotStore::take() {
  if (free_) {
    void* slot = free_;
    free_ = *static_cast<void**>(free_);
    return slot;
  }
  // Power-of-two slots divide a chunk exactly, so next_ lands on end_ and never skips it.
  if (next_ == end_) {
    char* chunk = static_cast<char*>(std::aligned_alloc(kChunk, kChunk));
    if (!chunk) return nullptr;
    chunks_.insert(reinterpret_cast<uintptr_t>(chunk));
    next_ = chunk;
    end_ = chunk + kChunk;
  }
  void* slot = next_;
  next_ += slot_size_;
  return slot;
}

void SlotStore::give(void* slot) {
  *static_cast<void**>(slot) = free_;
  free_ = slot;
}

bool SlotStore::owns(const void* p) const {
  // Clearing the low 16 bits gives the chunk's start: 0x52340 is looked up as 0x50000.
  return chunks_.count(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kChunk - 1)) != 0;
}

}  // namespace engine
