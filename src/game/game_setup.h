#pragma once
// The game's part of putting a world together: its component types and its services.

#include "platform/platform_setup.h"

namespace engine {
class World;
}

namespace game {

// Registers the engine's, the platform's and the game's component types (once per process).
void register_game_types();

// Adds the platform's and the game's services to a world the engine is installed in.
// Returns false (logged) when the engine is missing or the project lacks a tag the game needs.
bool install_game(engine::World& world, const platform::PlatformOptions& options = {});

}  // namespace game
