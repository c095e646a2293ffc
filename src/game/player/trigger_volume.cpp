/*
 * Answers whether an object has a working trigger by scanning its colliders afresh on each call,
 * keeping no result.
 */
#include "game/player/trigger_volume.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

namespace game {

bool has_live_trigger(const engine::SceneObject& object) {
  for (const engine::Collider* c : object.get_components<engine::Collider>()) {
    if (c->is_trigger() && c->active_and_enabled()) return true;
  }
  return false;
}

}  // namespace game
