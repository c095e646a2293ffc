/*
 * Sends the pick-up message with an optional user attached, and finds a live health pick-up on an
 * object by comparing registered type names.
 */
#include "game/common/pick_up_message.h"

#include "engine/core/scene_object.h"

namespace game {

int send_pick_up_item(engine::SceneObject& target, engine::SceneObject* user, engine::Receiver receiver) {
  engine::ArgValue arg;
  // Without a user the argument stays empty.
  if (user) arg = engine::Ref<engine::SceneObject>(user);
  return engine::send_message(target, kPickUpItem, arg, receiver);
}

bool carries_health_pickup(const engine::SceneObject& object) {
  for (const auto& c : object.components()) {
    if (!c->destroy_pending() && c->type_name() == kHealthPickupType) return true;
  }
  return false;
}

}  // namespace game
