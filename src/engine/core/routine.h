#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning Routine,
// written straight through with waits:
//
//   Routine LevelsText::WaitForSec() {
//     co_await wait_seconds(float(waitTime));
//     destroy(object());
//   }
//
// Started with Component::start_routine, it runs at once up to its first wait. Waits are in
// game time; a wait of zero or less, or next_frame(), ends on the next frame (never in the
// same one, so a loop of short waits cannot hang a frame). A routine ends when its body
// returns, when it is stopped, or when its component is disabled, deactivated or destroyed.
//
// A routine that would look at something every frame only to find it unchanged can park
// instead, until a signal raised by whatever changes it (see Signal below).
//
// g++ 12 miscompiles two patterns, so never write them: `co_await (c ? a() : b())` (bind the
// awaited handle to a named local first) and a capturing lambda passed as a temporary inside a
// co_await expression (store the closure in a named local first).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scheduler;
struct RoutineState;

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Each frame carries its size just before it (routine_frames.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;
  // The size of a routine's frame, in bytes. (Every frame the scheduler holds comes from the
  // operator new above: a frame handed to it outlives the call that made it, so it is never
  // placed in the caller's own frame.)
  static std::size_t frame_size(Handle h);

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine frame over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

enum class WaitKind : uint8_t { None, Seconds, NextFrame, Routine, Parked };

// Internal bookkeeping of one running routine; owned by the scheduler.
struct RoutineState {
  Routine::Handle handle;
  double wake_time = 0;        // game time at which a Seconds wait ends
  uint64_t wait_frame = 0;     // frame in which the wait began
  WaitKind wait = WaitKind::None;
  bool executing = false;
  bool done = false;       // finished or stopped: never resumed again
  bool cut_off = false;    // stopped before its end
  bool wake_now = false;   // the awaited routine was stopped: resume at the next chance
  uint32_t generation = 0;
  uint32_t slot = 0;           // its place on the scheduler's live list (and in its wake table)
  uint64_t order = 0;          // start sequence: resume order within a frame
  Scheduler* scheduler = nullptr;
  Component* owner = nullptr;
  RoutineState* awaiting = nullptr;      // the routine this one waits for
  std::string name;
  std::vector<RoutineState*> waiters;    // routines waiting for this one
  std::function<void()> closing;         // closing step, run if cut off before the end
};

// A weak handle to a started routine. Empty when the start was refused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineState* s, uint32_t generation) : state_(s), generation_(generation) {}

  bool valid() const { return state_ != nullptr; }
  // True while the routine has neither finished nor been stopped.
  bool running() const;
  explicit operator bool() const { return valid(); }

  // `co_await handle` waits until that routine has ended (finished or stopped).
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::Handle waiter) const noexcept;
  void await_resume() const noexcept {}

 private:
  friend class Scheduler;
  friend class Signal;
  RoutineState* state_ = nullptr;
  uint32_t generation_ = 0;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame next_frame() { return {}; }

// What a parked routine waits for. Raising it makes every routine parked on it due exactly as
// if it had waited for the next frame from the frame in which it parked: it resumes later in
// the same frame's pass if its turn has not come yet, else in the next frame. So a loop that
// looked at its inputs every frame and one that parks until a signal raised at every change
// of them resume alike; a raise that changed nothing costs one resume. A raise with nobody
// parked costs a test, and a signal destroyed leaves its routines parked.
class Signal {
 public:
  Signal() = default;
  // A copy (a component cloned with its fields) has nobody parked on it.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }

  void raise() {
    if (!parked_.empty()) wake_parked();
  }

 private:
  friend struct ParkUntil;
  void wake_parked();
  void add(const RoutineHandle& h);
  std::vector<RoutineHandle> parked_;  // may hold routines since ended or woken elsewhere
};

struct ParkUntil {
  Signal* first;
  Signal* second;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await park_until(a)` (or `(a, b)`: whichever is raised first) parks the routine.
inline ParkUntil park_until(Signal& a) { return {&a, nullptr}; }
inline ParkUntil park_until(Signal& a, Signal& b) { return {&a, &b}; }

}  // namespace engine
