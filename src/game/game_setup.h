#pragma once
// The game's part of putting a world together: its component types and its services.

namespace engine {
class World;
}

namespace game {

// Registers the engine's, the platform's and the game's component types (once per process).
void register_game_types();

}  // namespace game
