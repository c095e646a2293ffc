#pragma once
// A probe into the frame's phases, for profiling tools (the game itself sets none). The world
// calls it as each section of a frame begins, naming the service for a service's share of the
// physics step, and once more when the frame is over; the probe takes the time.
#include <cstdint>

namespace engine {

class WorldService;

enum class FrameSection : uint8_t {
  Queue,              // 1 queued callbacks
  Input,              // 2 services' input
  Start,              // 3 start pass
  PhysicsComponents,  // 4 components' physics-step work (each step)
  PhysicsService,     // 4 one service's physics step (each step, each service)
  Ui,                 // 5 user-interface dispatch
  Frame,              // 6 components' frame work
  Routines,           // 7 routines
  AfterRoutines,      // 7 services' after-routines work
  Destroys,           // 8 end of frame: destroys
  EndOfFrame,         // 8 end-of-frame work and services' end of frame
};
inline constexpr int kFrameSectionCount = 11;

class FrameProbe {
 public:
  virtual ~FrameProbe() = default;
  // `service` is set for PhysicsService only.
  virtual void section(FrameSection section, const WorldService* service) = 0;
  virtual void frame_end() = 0;
};

}  // namespace engine
