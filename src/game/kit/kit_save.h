#pragma once
// The kit's side of saved games: what of the kit player a save keeps (placement, hit points,
// weapons owned, ammunition, the weapon in hand) and how a load gives it back.
#include <optional>

#include "platform/save/saved_game.h"

namespace engine {
class World;
}

namespace game {

// The kit player's state now, or nothing when the world has no kit player.
std::optional<platform::PlayerSaveState> capture_kit_player(engine::World& world);
// Gives the kit player of a freshly loaded scene the saved state (before its first frame).
void restore_kit_player(engine::World& world, const platform::PlayerSaveState& state);
// Installs the two on the world's save-game system, when it has one.
void install_kit_save_hooks(engine::World& world);

}  // namespace game
