#include "engine/core/routine.h"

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
