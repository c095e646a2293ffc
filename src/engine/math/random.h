#pragma once
// The game's random numbers: one small generator of our own (PCG32: 64-bit state, 32-bit
// output), so a seed gives the same sequence on every platform and compiler. Only integer
// operations, one division, and sqrt (correctly rounded under IEEE) are involved.
#include <cstdint>

#include "engine/math/types.h"

namespace engine {

class Random {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
  static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

  explicit Random(std::uint64_t seed_value = kDefaultSeed) { seed(seed_value); }

  // Restarts the sequence. Different streams give independent sequences for one seed.
  void seed(std::uint64_t seed_value, std::uint64_t stream = kDefaultStream);

  std::uint32_t next_u32();

  // Uniform in [0, 1], both ends included (2^24 evenly spaced values).
  float value01();

  // lo + u (hi - lo) for u uniform in [0, 1]: both ends included, and hi < lo is fine
  // (the range is then [hi, lo]). The result never leaves the range through rounding.
  float range_f(float lo, float hi);

  // Uniform integer in [lo, hi), without modulo bias. An empty or reversed range
  // (hi <= lo) logs one warning per call, draws nothing, and returns lo.
  std::int32_t range_i(std::int32_t lo, std::int32_t hi);

  // Uniform over the disc / ball of radius 1 (boundary included); on_unit_sphere is
  // uniform over the sphere's surface with length 1.
  Vec2 inside_unit_disc();
  Vec3 inside_unit_sphere();
  Vec3 on_unit_sphere();

  // The mapping behind value01: 0 -> 0.0, 0xFFFFFFFF -> 1.0.
  static float unit_closed(std::uint32_t bits);

 private:
  float signed_unit() { return 2.0f * value01() - 1.0f; }  // [-1, 1]

  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 1;
};

}  // namespace engine
