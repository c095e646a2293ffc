#pragma once

namespace game {
// The player rig, its ladders, moving platforms and edge-climb switches, and the weapon wheel
// and weapon buttons of the touch screen.
void register_player_types();
}  // namespace game
