#include "engine/core/handle.h"

#include <new>

#include "engine/core/slot_store.h"

namespace engine::detail {
namespace {
static_assert(sizeof(AnchorBlock) == 16, "four blocks to a cache line");

// Never destroyed: handles held by static objects may be released after every other static
// is gone.
SlotStore& store() {
  static SlotStore* s = new SlotStore(sizeof(AnchorBlock));
  return *s;
}
}  // namespace

AnchorBlock* make_block(Anchored* target) {
  void* slot = store().take();
  if (!slot) throw std::bad_alloc();
  return new (slot) AnchorBlock{target, 1};
}

void free_block(AnchorBlock* b) { store().give(b); }

}  // namespace engine::detail
