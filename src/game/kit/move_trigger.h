#pragma once
// The kit's move trigger: a trigger volume that, when the player walks in, orders its NPCs to
// a point (running or not), as a level script would with GoToPosition.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/kit/npc_orders.h"

namespace game {

class MoveTrigger : public engine::Component {
  GAME_COMPONENT(MoveTrigger)

 public:
  static void describe(engine::TypeInfo<MoveTrigger>& t);

  std::vector<engine::Ref<NpcOrders>> npcs;    // the NPCs ordered, in list order
  engine::Ref<engine::Transform> destination;  // where they go; none: this trigger's own place
  bool runToPos = true;
  bool triggerOnce = true;                     // after the first order the volume does nothing
  bool triggered = false;

  // Sends the order now (also bindable for event lists), whatever `triggerOnce` says.
  void OrderMove();

 protected:
  void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
