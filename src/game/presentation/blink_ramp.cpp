/*
 * Turns the blink limits, speed and step time into a whole number of ramp steps, without keeping
 * any state.
 */
#include "game/presentation/blink_ramp.h"

#include "engine/math/scalar.h"

namespace game {

int32_t blink_ramp_steps(float closed_limit, float open_limit, float blink_speed, float dt) {
  // With limits 1 and 0, speed 0.7 and dt 0.02 this is 0.1 / 2.11 / 0.02, about 2.37, which rounds
  // to 2 steps.
  const float steps = (closed_limit - open_limit) * ((0.1f / (3.0f * blink_speed + 0.01f)) / dt);
  return engine::round_to_int(steps, 0);
}

}  // namespace game
