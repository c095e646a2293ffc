#include "engine/core/routine.h"

#include <cstddef>
#include <cstdio>
#include <exception>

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
