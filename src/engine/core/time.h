#pragma once
// The world's clock. All waits and game timings are in scaled game time.
#include <cstdint>

namespace engine {

// Game times are compared in double; a time "at or past" another allows this much, which
// absorbs the rounding of summed frame times (0.1 + 0.2 != 0.3).
inline constexpr double kTimeEpsilon = 1e-9;

struct Time {
  double time = 0;            // scaled seconds since the game started (not reset by loads)
  double unscaled_time = 0;   // real seconds of the frames so far, ignoring the time scale
  float delta = 0;            // scaled frame time; the physics step length during physics work
  float unscaled_delta = 0;
  float frame_delta = 0;      // scaled frame time of this frame, also during physics work
  float time_scale = 1;       // [Limit: >= 0]
  float fixed_delta = 0.02f;  // physics step [Limit: > 0]
  float max_delta = 1.0f / 3.0f;  // a frame never counts for more than this (before scaling)
  double level_load_time = 0;
  double physics_accumulator = 0;
  uint64_t frame = 0;         // index of the frame being run (1 for the first)
  bool in_physics_step = false;
  int target_frame_rate = -1;

  float time_since_level_load() const { return float(time - level_load_time); }
};

}  // namespace engine
