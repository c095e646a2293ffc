#include "engine/core/routine.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>

#include "engine/core/scheduler.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  // Game code reports failures through the log, never by throwing; an exception escaping a
  // routine is a programmer's mistake.
  std::fputs("fatal: an exception escaped a timed routine\n", stderr);
  std::terminate();
}

namespace {
// Keeps the frame at the allocator's own alignment.
constexpr std::size_t kFrameHeader = alignof(std::max_align_t);

// Frames of one size are ended and made again by the hundred each frame (a turn started
// afresh, a hit reaction): a freed frame is kept for the next one of its size, the last freed
// first, so that a new frame lies on lines still in the cache rather than on the chunk malloc
// has held longest (and no neighbouring chunks are merged and split again). Kept frames are
// not given back: there are never more than the most routines of their size alive at once.
//
// Under the address sanitizer every frame goes back to malloc, so that a frame used after its
// end is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define GAME_KEEP_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_KEEP_FRAMES 0
#endif
#endif
#ifndef GAME_KEEP_FRAMES
#define GAME_KEEP_FRAMES 1
#endif
constexpr std::size_t kClassBytes = 16;
constexpr std::size_t kClasses = 64;  // blocks up to 1 KB
constexpr std::size_t kKeptClasses = GAME_KEEP_FRAMES ? kClasses : 0;
struct KeptFrame {
  KeptFrame* next;
};
thread_local std::array<KeptFrame*, kClasses> kept_frames{};

std::size_t size_class(std::size_t frame_size) { return (frame_size + kFrameHeader + kClassBytes - 1) / kClassBytes; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = size_class(size);
  char* block = nullptr;
  if (c < kKeptClasses && kept_frames[c]) {
    block = reinterpret_cast<char*>(std::exchange(kept_frames[c], kept_frames[c]->next));
  } else {
    // A block of a kept class is made to the class's full size, so that any frame of the class
    // can reuse it.
    block = static_cast<char*>(::operator new(c < kKeptClasses ? c * kClassBytes : size + kFrameHeader));
  }
  *reinterpret_cast<std::size_t*>(block) = size;
  return block + kFrameHeader;
}

void Routine::promise_type::operator delete(void* frame, std::size_t /*size*/) noexcept {
  char* block = static_cast<char*>(frame) - kFrameHeader;
  const std::size_t c = size_class(*reinterpret_cast<const std::size_t*>(block));
  if (c < kKeptClasses) {
    auto* kept = reinterpret_cast<KeptFrame*>(block);
    kept->next = kept_frames[c];
    kept_frames[c] = kept;
    return;
  }
  ::operator delete(block);
}

std::size_t Routine::frame_size(Handle h) {
  return *reinterpret_cast<const std::size_t*>(static_cast<const char*>(h.address()) - kFrameHeader);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  // A routine that was never started still owns its (suspended) frame.
  if (handle_) handle_.destroy();
}

bool RoutineHandle::running() const {
  return state_ && state_->generation == generation_ && !state_->done;
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const noexcept {
  RoutineState* w = waiter.promise().state;
  w->scheduler->wait_for(w, state_);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  s->scheduler->wait_seconds(s, seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  s->scheduler->wait_next_frame(s);
}

void Signal::add(const RoutineHandle& h) {
  // Ended routines go, and a routine listed from an earlier park is not listed twice, so the
  // list stays as long as the routines that may still park on it.
  std::erase_if(parked_, [](const RoutineHandle& p) { return !p.running(); });
  for (const RoutineHandle& p : parked_) {
    if (p.state_ == h.state_) return;
  }
  parked_.push_back(h);
}

void Signal::wake_parked() {
  // Waking runs no routine, so the list cannot change under the walk.
  for (const RoutineHandle& h : parked_) {
    if (h.running()) h.state_->scheduler->wake_parked(h.state_);
  }
  parked_.clear();
}

void ParkUntil::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* s = h.promise().state;
  const RoutineHandle self(s, s->generation);
  first->add(self);
  if (second) second->add(self);
  s->scheduler->park(s);
}

}  // namespace engine
