#pragma once
// Slots of one size in chunks that never move, handed out in order and a freed slot first
// again: small records of one kind packed together, so that walks over many of them read few
// cache lines. Slots are aligned to their size. Single-threaded, as the game logic is.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace engine {

class SlotStore {
 public:
  // `slot_size`: a power of two from the size of a pointer up to 4 KB.
  explicit SlotStore(size_t slot_size);
  ~SlotStore();
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;

  void* take();  // null when memory is out
  void give(void* slot);
  bool owns(const void* p) const;

 private:
  static constexpr size_t kChunk = size_t(64) << 10;  // chunks are aligned to their size
  size_t slot_size_;
  std::unordered_set<uintptr_t> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_ = nullptr;  // a freed slot holds the next one's address
};

}  // namespace engine
