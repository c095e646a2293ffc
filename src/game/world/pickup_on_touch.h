#pragma once
// PickupOnTouch: a touch point that picks its object up when the player walks into its
// trigger volume, by sending the object the pick-up message.
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class PickupOnTouch final : public engine::Component {
  GAME_COMPONENT(PickupOnTouch)

 public:
  static void describe(engine::TypeInfo<PickupOnTouch>& t);

  // The message carries the entering object (the kit's health pick-up always gets it).
  bool sendUserObject = false;

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

// EventListOnPickUp: invokes its event list when the pick-up message arrives.
class EventListOnPickUp final : public engine::Component {
  GAME_COMPONENT(EventListOnPickUp)

 public:
  static void describe(engine::TypeInfo<EventListOnPickUp>& t);

  engine::EventList onPickUp;

  void PickUpItem() { onPickUp.invoke(); }
};

}  // namespace game
