#include "engine/core/heap_pages.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

#if defined(__linux__)
namespace {
#ifndef MADV_COLLAPSE
constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older headers lack the name
#endif
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
}  // namespace

HeapPages back_heap_with_large_pages() {
  HeapPages r;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // "start-end perms offset dev inode [path]"; the heap is named "[heap]".
    if (line.size() < 6 || line.compare(line.size() - 6, 6, "[heap]") != 0) continue;
    std::istringstream in(line);
    uintptr_t start = 0, end = 0;
    char dash = 0;
    if (!(in >> std::hex >> start >> dash >> end) || dash != '-' || end <= start) continue;
    r.heap_bytes += end - start;
    const uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = end & ~(kLargePage - 1);
    if (to <= from) continue;
    void* base = reinterpret_cast<void*>(from);
    const size_t length = to - from;
    if (madvise(base, length, MADV_HUGEPAGE) != 0) continue;
    r.advised_bytes += length;
    // A partial refusal (memory short, pages pinned) still moves what it can; it is just not
    // counted.
    if (madvise(base, length, MADV_COLLAPSE) == 0) r.collapsed_bytes += length;
  }
  return r;
}
#else
HeapPages back_heap_with_large_pages() { return {}; }
#endif

}  // namespace engine
