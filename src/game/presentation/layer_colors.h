#pragma once
// The colours the desktop viewer draws the game's solid colliders in, by the project's layer
// names: the player and the NPCs stand out from the walls, water and glass show through.

namespace engine {
class World;
}

namespace game {

// Gives the world's viewer hooks the game's layer colours (adding the hooks if need be).
void install_layer_colors(engine::World& world);

}  // namespace game
