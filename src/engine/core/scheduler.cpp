// The scheduler of timed routines. Its pass over the due routines runs a look-ahead (the
// scout, in resume_pass): routine states, frames and owners lie all over the heap, so the pass
// asks for those of the next due routines a few places before their turn, and each step no
// longer begins by waiting on memory. Measured against the same build without it (interleaved
// runs of the bench, CPU time, medians of eight): frames 8 % cheaper at 1000 NPCs and 6 % at
// 5000.
#include "engine/core/scheduler.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// A stopped routine wakes its waiters; they are resumed in extra passes of the same frame,
// at most this many, so a chain of stops cannot spin.
constexpr int kMaxWakePasses = 16;
// Most frames lie on one to three lines; the larger ones are rarely resumed.
constexpr uint32_t kFrameLines = 4;
}  // namespace

// Where a routine's frame and owner lie, so that the scout can ask for them without reading
// the routine's state first.
struct Scheduler::Whereabouts {
  const void* frame = nullptr;
  const void* owner = nullptr;
  uint32_t frame_lines = 0;  // how many cache lines the frame lies on (at most kFrameLines)
};

Scheduler::Scheduler(const double* now, const uint64_t* frame) : now_(now), frame_(frame) {}

Scheduler::~Scheduler() {
  for (RoutineState& s : pool_) {
    if (s.handle) s.handle.destroy();
  }
}

RoutineState* Scheduler::allocate() {
  RoutineState* s;
  if (!free_.empty()) {
    s = free_.back();
    free_.pop_back();
  } else {
    s = &pool_.emplace_back();
  }
  const uint32_t generation = s->generation + 1;
  *s = RoutineState{};
  s->generation = generation;
  s->scheduler = this;
  return s;
}

RoutineHandle Scheduler::start(Component& owner, Routine routine, std::string_view name) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  const SceneObject& obj = owner.object();
  if (owner.destroy_pending() || obj.destroy_pending()) {
    log_errorf("Routine '{}' of {} on '{}' not started: the component is being destroyed", name,
               owner.type_name(), obj.name());
    h.destroy();
    return {};
  }
  if (!obj.active_in_hierarchy()) {
    log_errorf("Routine '{}' of {} on '{}' not started: the object is inactive", name, owner.type_name(),
               obj.name());
    h.destroy();
    return {};
  }
  RoutineState* s = allocate();
  s->handle = h;
  s->owner = &owner;
  s->name = std::string(name);
  s->order = next_order_++;
  h.promise().state = s;
  owner.routines_.push_back(s);
  s->slot = uint32_t(live_.size());
  live_.push_back(s);
  due_.push_back(kNever);
  // The cache lines the frame lies on, for the pass to ask for ahead of a resume.
  const auto first_byte = reinterpret_cast<uintptr_t>(h.address());
  const uintptr_t lines = (first_byte + Routine::frame_size(h) - 1) / 64 - first_byte / 64 + 1;
  whereabouts_.push_back(Whereabouts{h.address(), &owner, uint32_t(std::min<uintptr_t>(lines, kFrameLines))});
  RoutineHandle handle(s, s->generation);
  resume(s);
  return handle;
}

void Scheduler::resume(RoutineState* s) {
  s->wait = WaitKind::None;
  s->wake_now = false;
  set_due(s, kNever);
  s->executing = true;
  stack_.push_back(s);
  s->handle.resume();
  stack_.pop_back();
  s->executing = false;
  if (!s->done && s->handle.done()) finish(s);
  if (s->done) graveyard_.push_back(s);
}

void Scheduler::finish(RoutineState* s) {
  s->done = true;
  set_due(s, kNever);
  s->closing = nullptr;
  detach_from_owner(s);
  // Waiters resume in the frame in which the awaited routine ends.
  std::vector<RoutineState*> waiters = std::move(s->waiters);
  s->waiters.clear();
  for (RoutineState* w : waiters) {
    if (w->done || w->awaiting != s) continue;
    w->awaiting = nullptr;
    if (w->executing) continue;  // it is further up the stack and will carry on by itself
    resume(w);
  }
}

void Scheduler::cut(RoutineState* s, bool run_closing) {
  if (s->done) return;
  s->done = true;
  s->cut_off = true;
  set_due(s, kNever);
  detach_from_owner(s);
  if (s->awaiting) {
    std::erase(s->awaiting->waiters, s);
    s->awaiting = nullptr;
  }
  // A waiter of a stopped routine resumes as if it had ended, so it never hangs.
  for (RoutineState* w : s->waiters) {
    if (w->done || w->awaiting != s) continue;
    w->awaiting = nullptr;
    w->wake_now = true;
    set_due(w, {-std::numeric_limits<double>::infinity(), 0});
    woken_ = true;
  }
  s->waiters.clear();
  std::function<void()> closing = std::move(s->closing);
  s->closing = nullptr;
  if (!s->executing) graveyard_.push_back(s);
  if (run_closing && closing) closing();
}

void Scheduler::detach_from_owner(RoutineState* s) {
  if (s->owner) std::erase(s->owner->routines_, s);
}

void Scheduler::stop(const RoutineHandle& handle) {
  if (handle.running()) cut(handle.state_, true);
}

void Scheduler::stop_named(Component& owner, std::string_view name) {
  std::vector<RoutineState*> snapshot = owner.routines_;
  for (RoutineState* s : snapshot) {
    if (s->name == name) cut(s, true);
  }
}

void Scheduler::stop_all(Component& owner) {
  std::vector<RoutineState*> snapshot = owner.routines_;
  for (RoutineState* s : snapshot) cut(s, true);
}

void Scheduler::end_all(Component& owner) {
  std::vector<RoutineState*> snapshot = owner.routines_;
  for (RoutineState* s : snapshot) cut(s, false);
}

void Scheduler::set_closing(Component& owner, std::function<void()> step) {
  RoutineState* s = current();
  assert(s && s->owner == &owner && "closing_step called outside the component's own routine");
  if (!s || s->owner != &owner) return;
  if (!s->done) s->closing = std::move(step);
}

bool Scheduler::running_named(const Component& owner, std::string_view name) const {
  return std::any_of(owner.routines_.begin(), owner.routines_.end(),
                     [&](const RoutineState* s) { return !s->done && s->name == name; });
}

void Scheduler::wait_seconds(RoutineState* s, float seconds) {
  if (seconds <= 0.0f || !(seconds == seconds)) {
    wait_next_frame(s);
    return;
  }
  s->wait = WaitKind::Seconds;
  s->wake_time = *now_ + double(seconds);
  s->wait_frame = *frame_;
  set_due(s, {s->wake_time, s->wait_frame});
}

void Scheduler::wait_next_frame(RoutineState* s) {
  s->wait = WaitKind::NextFrame;
  s->wait_frame = *frame_;
  set_due(s, {-std::numeric_limits<double>::infinity(), s->wait_frame});
}

void Scheduler::wait_for(RoutineState* waiter, RoutineState* awaited) {
  if (waiter->done) return;
  waiter->wait = WaitKind::Routine;
  set_due(waiter, kNever);
  waiter->awaiting = awaited;
  awaited->waiters.push_back(waiter);
}

void Scheduler::park(RoutineState* s) {
  s->wait = WaitKind::Parked;
  s->wait_frame = *frame_;
  set_due(s, kNever);
}

void Scheduler::wake_parked(RoutineState* s) {
  if (s->done || s->executing || s->wait != WaitKind::Parked) return;
  s->wait = WaitKind::NextFrame;
  set_due(s, {-std::numeric_limits<double>::infinity(), s->wait_frame});
}

bool Scheduler::ready(const RoutineState* s) const {
  if (s->done || s->executing) return false;
  if (s->wake_now) return true;
  switch (s->wait) {
    case WaitKind::Seconds: return s->wait_frame < *frame_ && *now_ + kTimeEpsilon >= s->wake_time;
    case WaitKind::NextFrame: return s->wait_frame < *frame_;
    case WaitKind::Routine:
    case WaitKind::Parked:
    case WaitKind::None: return false;
  }
  return false;
}

void Scheduler::resume_pass() {
  const size_t n = live_.size();
  const double now = *now_;
  const uint64_t frame = *frame_;
  auto due_now = [&](size_t i) {
    const Due& due = due_[i];
    return frame > due.after_frame && now + kTimeEpsilon >= due.wake_time;
  };
  // States, frames and owners lie all over the heap, and a routine's step starts by reading
  // them: fetched only when its turn comes, each step would begin by waiting on memory. A scout
  // runs ahead, finds the next due routines and asks for their states, frames and owners.
  // It only hints: a routine guessed wrong about (stopped or woken since) costs a fetch, never
  // a step.
  constexpr size_t kAhead = 8;
  std::array<size_t, kAhead> ahead{};  // places the scout found due, in order
  size_t first = 0, end = 0;           // ahead[first % kAhead] .. ahead[(end - 1) % kAhead]
  size_t scout = 0;                    // the next place the scout looks at
  for (size_t i = 0; i < n; ++i) {
    // live_ and due_ only grow during the pass (a routine started now is not due before the
    // next frame), so index i stays this routine's place. Gaps are never due.
    if (!due_now(i)) continue;
    while (first < end && ahead[first % kAhead] <= i) ++first;
    scout = std::max(scout, i + 1);
    for (; end - first < kAhead && scout < n; ++scout) {
      if (!due_now(scout)) continue;
      ahead[end++ % kAhead] = scout;
      const Whereabouts& w = whereabouts_[scout];
      __builtin_prefetch(live_[scout]);
      for (uint32_t line = 0; line < w.frame_lines; ++line) {
        __builtin_prefetch(static_cast<const char*>(w.frame) + 64 * line);
      }
      __builtin_prefetch(w.owner);
    }
    RoutineState* s = live_[i];
    if (s && ready(s)) resume(s);
  }
  // Only a stop wakes a routine out of turn; without one the extra passes would find nothing.
  for (int pass = 0; pass < kMaxWakePasses && woken_; ++pass) {
    woken_ = false;
    bool any = false;
    const size_t m = live_.size();
    for (size_t i = 0; i < m; ++i) {
      if (due_[i].after_frame != 0) continue;  // woken routines are marked so
      RoutineState* s = live_[i];
      if (s->wake_now && ready(s)) {
        resume(s);
        any = true;
      }
    }
    if (!any) break;
  }
  sweep();
}

void Scheduler::sweep() {
  if (!stack_.empty() || graveyard_.empty()) return;
  std::vector<RoutineState*> dead = std::move(graveyard_);
  graveyard_.clear();
  for (RoutineState* s : dead) {
    if (!s->handle) continue;  // already freed (listed twice)
    if (s->slot < live_.size() && live_[s->slot] == s) {
      // A gap: the passes skip it by its due entry alone, without reading the list.
      live_[s->slot] = nullptr;
      due_[s->slot] = kNever;
      whereabouts_[s->slot] = Whereabouts{};
      ++gaps_;
    }
    Routine::Handle h = std::exchange(s->handle, {});
    s->owner = nullptr;
    s->closing = nullptr;
    s->waiters.clear();
    h.destroy();  // may run destructors of the routine's locals
    free_.push_back(s);
  }
  // Closing the gaps moves every later routine and rewrites its place, so it waits until they
  // are a quarter of the list: a routine ending costs the same at any count.
  if (gaps_ * 4 <= live_.size()) return;
  size_t kept = 0;
  for (size_t i = 0; i < live_.size(); ++i) {
    RoutineState* s = live_[i];
    if (!s) continue;
    s->slot = uint32_t(kept);
    live_[kept] = s;
    due_[kept] = due_[i];
    whereabouts_[kept] = whereabouts_[i];
    ++kept;
  }
  live_.resize(kept);
  due_.resize(kept);
  whereabouts_.resize(kept);
  gaps_ = 0;
}

int Scheduler::live_count() const {
  // A sweep under way leaves gaps (a routine's locals ending may ask).
  return int(std::count_if(live_.begin(), live_.end(), [](const RoutineState* s) { return s && !s->done; }));
}

}  // namespace engine
