#pragma once
// The scheduler of timed routines: starts, waits, resumes in start order, stops, and frees
// coroutine frames only when no routine is executing (a routine may stop itself; its current
// step runs on to its next wait, then its frame is discarded here, outside it).
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class Scheduler {
 public:
  // `now` and `frame` are read from the world's clock at every check.
  Scheduler(const double* now, const uint64_t* frame) : now_(now), frame_(frame) {}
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

 private:
  RoutineState* allocate();
  void resume(RoutineState* s);
  void finish(RoutineState* s);
  void cut(RoutineState* s, bool run_closing);
  void detach_from_owner(RoutineState* s);
  bool ready(const RoutineState* s) const;

  const double* now_;
  const uint64_t* frame_;
  uint64_t next_order_ = 0;
  bool woken_ = false;                // a stop has set some routine's wake_now since the last pass
  std::deque<RoutineState> pool_;     // stable addresses; states are reused
  std::vector<RoutineState*> free_;
  std::vector<RoutineState*> live_;   // in start order, ended ones removed by sweep
  std::vector<uint64_t> live_orders_;  // the start order of each, beside it (ascending)
  std::vector<RoutineState*> stack_;  // routines executing now, innermost last
  std::vector<RoutineState*> graveyard_;
};

}  // namespace engine
