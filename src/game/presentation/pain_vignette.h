#pragma once
// The viewer reddens the picture's edges as the player loses hit points.

namespace engine {
class World;
}

namespace game {

// Tells the world's viewer hooks how hurt the player is: 0 at full health, 1 when dead.
void install_pain_vignette(engine::World& world);

}  // namespace game
