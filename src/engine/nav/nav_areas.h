#pragma once
// Navigation areas and area masks. A polygon of area n carries the Detour flag 1 << n, and an
// agent's 32-bit mask admits area n when its bit n is set. Detour's polygon flags are 16 bits,
// so only areas 0..15 exist on the mesh; mask bits 16..31 admit nothing and are kept only so
// that a mask reads back as it was written.
#include <cstdint>
#include <vector>

#include "engine/core/project_settings.h"

namespace engine {

inline constexpr int kNavAreaCount = 16;     // areas 0..15
inline constexpr int32_t kAllNavAreas = -1;  // every bit set

// Whether bit `area` (0..31) of the mask is set. Negative masks are ordinary bit sets: the
// conversion to unsigned is exact in C++20.
constexpr bool nav_mask_admits(int32_t mask, int area) {
  return area >= 0 && area < 32 && ((static_cast<uint32_t>(mask) >> area) & 1u) != 0;
}

// Detour include flags for a mask (its low 16 bits).
constexpr uint16_t nav_include_flags(int32_t mask) {
  return static_cast<uint16_t>(static_cast<uint32_t>(mask) & 0xFFFFu);
}

// The Detour flag of a polygon of `area` [Limit: 0..15].
constexpr uint16_t nav_area_flag(int area) { return static_cast<uint16_t>(1u << area); }

constexpr bool nav_area_valid(int area) { return area >= 0 && area < kNavAreaCount; }

// The project's standard area set-up, which the NPCs' area masks rely on: 0 "Walkable",
// 1 (unnamed, always admitted), 2 "Jump", 3 "JumpHuman", 4 "Climb", 5 "ClimbHuman",
// 6 "ClimbNative", 7 "Air", 8 "Water", 9 "WaterGetOut"; 10..15 free. Every cost is 1.
// Used when the world has no project settings or they name no areas.
std::vector<NavAreaSetting> standard_nav_areas();

}  // namespace engine
