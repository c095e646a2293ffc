#pragma once
// The scheduler of timed routines: starts, waits, resumes in start order, stops, and frees
// coroutine frames only when no routine is executing (a routine may stop itself; its current
// step runs on to its next wait, then its frame is discarded here, outside it).
#include <cstdint>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class Scheduler {
 public:
  // `now` and `frame` are read from the world's clock at every check.
  Scheduler(const double* now, const uint64_t* frame);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. Refused (empty handle, error log) when
  // the owner's object is inactive or the owner is being destroyed.
  RoutineHandle start(Component& owner, Routine routine, std::string_view name);

  // Stops with closing steps (stop by handle, by name, stop-all, disable, deactivation).
  void stop(const RoutineHandle& handle);
  void stop_named(Component& owner, std::string_view name);
  void stop_all(Component& owner);
  // Ends every routine of the owner without closing steps (destroy, scene unload).
  void end_all(Component& owner);

  void set_closing(Component& owner, std::function<void()> step);
  bool running_named(const Component& owner, std::string_view name) const;

  // Resumes every routine whose wait is over, in start order.
  void resume_pass();
  // Frees the frames of ended routines; a no-op while a routine is executing.
  void sweep();

  RoutineState* current() const { return stack_.empty() ? nullptr : stack_.back(); }
  int live_count() const;

  // Called by the awaiters.
  void wait_seconds(RoutineState* s, float seconds);
  void wait_next_frame(RoutineState* s);
  void wait_for(RoutineState* waiter, RoutineState* awaited);
  void park(RoutineState* s);
  // Makes a parked routine due as if it had waited for the next frame when it parked.
  void wake_parked(RoutineState* s);

 private:
  RoutineState* allocate();
  void resume(RoutineState* s);
  void finish(RoutineState* s);
  void cut(RoutineState* s, bool run_closing);
  void detach_from_owner(RoutineState* s);
  bool ready(const RoutineState* s) const;
  // The pass's view of when a routine may be due: when the frame is past `after_frame` and the
  // time has reached `wake_time` (as ready() compares them). Never later than the state says,
  // so a routine it passes over is surely not due; one it picks is checked against its state.
  struct Due {
    double wake_time;
    uint64_t after_frame;
  };
  static constexpr Due kNever{std::numeric_limits<double>::infinity(), std::numeric_limits<uint64_t>::max()};
  void set_due(const RoutineState* s, Due due) {
    if (s->slot < due_.size() && live_[s->slot] == s) due_[s->slot] = due;
  }

  const double* now_;
  const uint64_t* frame_;
  uint64_t next_order_ = 0;
  bool woken_ = false;                // a stop has set some routine's wake_now since the last pass
  std::deque<RoutineState> pool_;     // stable addresses; states are reused
  std::vector<RoutineState*> free_;
  // In start order. An ended routine leaves a gap (null, never due) that sweep closes once
  // there are enough of them.
  std::vector<RoutineState*> live_;
  size_t gaps_ = 0;
  // Beside live_: the pass over waiting routines reads these, four to a cache line, and
  // touches a routine's own state only when it may be due.
  std::vector<Due> due_;
  // Beside live_ too: what the pass's look-ahead needs of each routine (scheduler.cpp).
  struct Whereabouts;
  std::vector<Whereabouts> whereabouts_;
  std::vector<RoutineState*> stack_;  // routines executing now, innermost last
  std::vector<RoutineState*> graveyard_;
};

}  // namespace engine
