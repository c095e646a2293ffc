/*
 * Builds the fallback area table anew on each call; area 1 has no name, hence no entry.
 */
#include "engine/nav/nav_areas.h"

namespace engine {

std::vector<NavAreaSetting> standard_nav_areas() {
  return {
      {0, "Walkable", 1}, {2, "Jump", 1},        {3, "JumpHuman", 1}, {4, "Climb", 1},
      {5, "ClimbHuman", 1}, {6, "ClimbNative", 1}, {7, "Air", 1},       {8, "Water", 1},
      {9, "WaterGetOut", 1},
  };
}

}  // namespace engine
