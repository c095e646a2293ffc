#pragma once
// What the kit player's death asks of the level's revive flow: the player side's revive
// component implements it and claims the slot when created. Without one a death is left to
// the kit's own death fade.
#include "engine/core/component.h"
#include "engine/core/instance_slot.h"

namespace game {

class ReviveTarget : public engine::Component {
 public:
  // The level's revive component: the first one created claims it.
  static inline engine::InstanceSlot<ReviveTarget> current;

  // The kit's player has died.
  virtual void Die() = 0;
};

}  // namespace game
