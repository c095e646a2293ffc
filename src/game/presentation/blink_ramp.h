#pragma once
// The length of a blink's closing and opening ramps, in steps of `dt` seconds: faster blinks
// and a narrower gap between the closed and open limits take fewer steps. Rounded half to
// even; a count that is not a finite 32-bit integer (a zero step gives infinity, equal limits
// with a zero step give NaN) means no ramp at all.
#include <cstdint>

namespace game {

int32_t blink_ramp_steps(float closed_limit, float open_limit, float blink_speed, float dt);

}  // namespace game
