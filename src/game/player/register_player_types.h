#pragma once

namespace game {
// The player rig, its ladders, moving platforms and edge-climb switches.
void register_player_types();
}  // namespace game
