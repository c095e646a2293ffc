#pragma once
// Where a shot leaves the gun in the shooter's hands: the gun model's "muzzle" node when the
// model has one, else the shooter's muzzle offset. Asking reads the held gun's transform,
// which is what has a joint-held gun placed in a headless run.
#include <optional>

#include "engine/math/types.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The gun held at a joint at or below `holder` that shows a model: the first in the tree.
engine::SceneObject* held_gun(engine::SceneObject& holder);

// The world position of the "muzzle" node of the model `gun` shows; none without one.
std::optional<engine::Vec3> model_muzzle(engine::SceneObject& gun);

}  // namespace game
