// Handles' control blocks come from one store, handed out in the order they are first asked
// for, four to a cache line: the walks over many handles (the navigation's agents, the NPC
// index, the NPCs' own links) then read a line of blocks rather than a line for each. Measured
// against blocks from malloc (interleaved runs of the bench, CPU time, medians of seven): frames
// 11 % cheaper at 1000 NPCs and 7 % at 5000.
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
