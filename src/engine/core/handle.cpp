#include "engine/core/handle.h"

#include <memory>
#include <vector>

namespace engine::detail {
namespace {
// Handle blocks in chunks that never move. A freed block goes on a free list (kept in its
// target field) and is handed out again before a fresh one.
class BlockStore {
 public:
  AnchorBlock* make(Anchored* target) {
    AnchorBlock* b = free_;
    if (b) {
      free_ = reinterpret_cast<AnchorBlock*>(b->target);
    } else {
      if (chunks_.empty() || used_ == kChunkBlocks) {
        chunks_.push_back(std::make_unique<AnchorBlock[]>(kChunkBlocks));
        used_ = 0;
      }
      b = &chunks_.back()[used_++];
    }
    *b = AnchorBlock{target, 1};
    return b;
  }
  void free(AnchorBlock* b) {
    b->target = reinterpret_cast<Anchored*>(free_);
    free_ = b;
  }

 private:
  static constexpr size_t kChunkBlocks = 4096;
  std::vector<std::unique_ptr<AnchorBlock[]>> chunks_;
  size_t used_ = 0;
  AnchorBlock* free_ = nullptr;
};

// Never destroyed: handles held by static objects may be released after every other static
// is gone.
BlockStore& store() {
  static BlockStore* s = new BlockStore;
  return *s;
}
}  // namespace

AnchorBlock* make_block(Anchored* target) { return store().make(target); }
void free_block(AnchorBlock* b) { store().free(b); }

}  // namespace engine::detail
