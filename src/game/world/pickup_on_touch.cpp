#include "game/world/pickup_on_touch.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/common/pick_up_message.h"

namespace game {

void PickupOnTouch::describe(engine::TypeInfo<PickupOnTouch>& t) {
  t.field("sendUserObject", &PickupOnTouch::sendUserObject);
}

void PickupOnTouch::on_trigger_enter(engine::Collider& other) {
  engine::SceneObject& entering = other.object();
  if (!entering.compare_tag(kPlayerTag)) return;
  if (sendUserObject || carries_health_pickup(object())) {
    send_pick_up_item(object(), &entering);
  } else {
    // A touch point is there to pick something up: an object that does not answer is a
    // scene mistake, and the engine says so in the log.
    send_pick_up_item(object(), nullptr, engine::Receiver::Required);
  }
}

void EventListOnPickUp::describe(engine::TypeInfo<EventListOnPickUp>& t) {
  t.field("onPickUp", &EventListOnPickUp::onPickUp);
  t.op("PickUpItem", &EventListOnPickUp::PickUpItem);
}

}  // namespace game
