#pragma once
// The project's navigation areas that links carry (content/project.json): the name the link
// steps ask the navigation for, and the mask bit an ability admits the area with (bit n
// admits area n).
#include <cstdint>
#include <string_view>

namespace game {

struct LinkArea {
  std::string_view name;
  int index;
  constexpr int32_t bit() const { return int32_t(1) << index; }
};

inline constexpr LinkArea kWalkableArea{"Walkable", 0};
inline constexpr LinkArea kJumpArea{"Jump", 2};
inline constexpr LinkArea kJumpHumanArea{"JumpHuman", 3};
inline constexpr LinkArea kClimbArea{"Climb", 4};
inline constexpr LinkArea kClimbHumanArea{"ClimbHuman", 5};
inline constexpr LinkArea kClimbNativeArea{"ClimbNative", 6};
inline constexpr LinkArea kAirArea{"Air", 7};
inline constexpr LinkArea kWaterArea{"Water", 8};
inline constexpr LinkArea kWaterGetOutArea{"WaterGetOut", 9};

inline constexpr LinkArea kLinkAreas[] = {kWalkableArea, kJumpArea,  kJumpHumanArea, kClimbArea,      kClimbHumanArea,
                                          kClimbNativeArea, kAirArea, kWaterArea,    kWaterGetOutArea};

// What every NPC may walk: every area but those only an ability admits (Walkable, area 1
// and the areas past the project's ten included).
inline constexpr int32_t kGroundAreas = ~(kJumpArea.bit() | kJumpHumanArea.bit() | kClimbArea.bit() |
                                          kClimbHumanArea.bit() | kClimbNativeArea.bit() | kAirArea.bit() |
                                          kWaterArea.bit() | kWaterGetOutArea.bit());

}  // namespace game
