// Routine frames: each carries its size just before it, so that the scheduler's look-ahead
// (scheduler.cpp) can ask for every cache line a frame lies on.
#include <cstddef>
#include <new>

#include "engine/core/routine.h"

namespace engine {
namespace {
// Keeps the frame at the allocator's own alignment.
constexpr std::size_t kFrameHeader = alignof(std::max_align_t);
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  char* block = static_cast<char*>(::operator new(size + kFrameHeader));
  *reinterpret_cast<std::size_t*>(block) = size;
  return block + kFrameHeader;
}

void Routine::promise_type::operator delete(void* frame, std::size_t /*size*/) noexcept {
  ::operator delete(static_cast<char*>(frame) - kFrameHeader);
}

std::size_t Routine::frame_size(Handle h) {
  return *reinterpret_cast<const std::size_t*>(static_cast<const char*>(h.address()) - kFrameHeader);
}

}  // namespace engine
