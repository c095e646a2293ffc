#pragma once
// The layers an NPC's searches and sight rays hit unless its scene says otherwise, by the
// project's layer names: Default, Walls, Props, Doors, Terrain and 22..31 (Enemies, Friends,
// Glass, Vehicles, Debris and the levels' own).
#include "engine/math/layer_mask.h"

namespace game {

inline constexpr engine::LayerMask kNpcSearchMaskDefault{0xFFD02C01u};  // layers 0, 10, 11, 13, 20, 22..31

}  // namespace game
