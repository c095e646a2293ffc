#pragma once
// Two-dimensional Perlin (gradient) noise for flickers and wobbles.

namespace engine {

// Smooth noise at (x, y), mapped as 0.5 + 0.5 * n from gradient noise n that lies in about
// -1..1, so the result is roughly 0..1 and can stray slightly outside: callers clamp when
// they need a strict range. Deterministic (same input, same output, every run and
// platform), continuous, and 0.5 at every integer point. It repeats every 256 units along
// each axis. Non-finite input gives 0.5.
float perlin_noise(float x, float y);

}  // namespace engine
