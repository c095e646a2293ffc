#pragma once
// Critically damped approach to a moving target (the closed-form approximation games use for
// smooth followers): no overshoot, and about `smooth_time` seconds to get there. Animation
// keeps its own copy so it does not wait on the math module.

namespace engine {

// Moves `current` towards `target` over a step of `dt` seconds, carrying `velocity` between
// calls. dt <= 0 returns `current` and leaves the velocity alone. A result past the target
// is pulled back onto it, with the velocity zeroed.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt);

}  // namespace engine
