#include "engine/math/noise.h"

#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace engine {

float perlin_noise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  // The noise repeats every 256 anyway; reducing first keeps the library's float -> int
  // floor in range for any game time or scene value. fmod is exact, so nothing changes.
  const float n = stb_perlin_noise3(std::fmod(x, 256.0f), std::fmod(y, 256.0f), 0.0f, 0, 0, 0);
  return 0.5f + 0.5f * n;
}

}  // namespace engine
