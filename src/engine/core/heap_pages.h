#pragma once
// Large pages for the heap. A level's objects, components and routine frames are many small
// allocations spread over the heap, and a frame visits most of them: with 4 KiB pages nearly
// every one needs its own address translation, and past a few thousand pages the processor's
// translation cache no longer holds them (under a virtual machine each miss costs a walk of
// two page tables). Backing the heap with 2 MiB pages makes those translations a few dozen.
#include <cstddef>

namespace engine {

struct HeapPages {
  size_t heap_bytes = 0;       // size of the heap's mappings
  size_t advised_bytes = 0;    // of it, marked for large pages from now on
  size_t collapsed_bytes = 0;  // of it, moved into large pages now
};

// Marks the heap for large pages and moves what is already in use into them. Best effort: a
// system without them (or refusing them) leaves the heap as it is. Costs a copy of the heap,
// so it belongs after a level load, when the level's objects exist.
HeapPages back_heap_with_large_pages();

}  // namespace engine
