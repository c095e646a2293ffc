#pragma once
// Shared by the player's trigger components: whether their own volume is still there. A
// volume that is disabled, deactivated or destroyed sends no leave event, so the components
// that hold something while it is inside check this themselves.
namespace engine {
class SceneObject;
}

namespace game {

// True while `object` carries an enabled trigger collider on an active object.
bool has_live_trigger(const engine::SceneObject& object);

}  // namespace game
