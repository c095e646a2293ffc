#pragma once
// Axis and button definitions for a first-person game, used when the project defines none.
#include <vector>

#include "engine/core/project_settings.h"

namespace engine {

// "Horizontal" (d/a, right/left), "Vertical" (w/s, up/down), "Mouse X", "Mouse Y" and
// "Mouse ScrollWheel" (pointer pixels and wheel notches, scaled by 0.1).
std::vector<AxisSetting> default_input_axes();
// "Jump" space, "Fire1" mouse 0, "Fire2" mouse 1, "Crouch" c, "Sprint" left shift, "Use" e,
// "Reload" r.
std::vector<ButtonSetting> default_input_buttons();

}  // namespace engine
