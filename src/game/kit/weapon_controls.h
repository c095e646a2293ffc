#pragma once
// The on-screen weapon controls as the weapon manager sees them: the wheel it takes a pick
// from and whose icons it refreshes, and the grenade and silencer buttons it shows and hands
// on. The player side's wheel and buttons implement these and claim the slots when created.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance_slot.h"

namespace engine {
class Button;
}

namespace game {

class WeaponSelector : public engine::Component {
 public:
  // The scene's wheel: the first one created claims it.
  static inline engine::InstanceSlot<WeaponSelector> current;

  // The icon pressed in the last 0.1 s; -1 when none. Icon i picks wheel weapon i.
  virtual int32_t picked_icon() const = 0;
  virtual const std::vector<engine::Ref<engine::Button>>& icons() const = 0;
};

// The scene's grenade and silencer buttons: the first of each created claims its slot.
struct WeaponButtons {
  static inline engine::InstanceSlot<engine::Component> grenade;
  static inline engine::InstanceSlot<engine::Component> silencer;
};

}  // namespace game
