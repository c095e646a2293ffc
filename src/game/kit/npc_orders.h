#pragma once
// What the kit asks of an NPC's brain: the move trigger's order and the player's use action.
// The brain itself lives on the NPC side and implements this; the kit never sees more of it.
// Scene files name it by the brain's own type, "AI".
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class NpcOrders : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "AI";

  // Sends the NPC to `position`, running or walking.
  virtual void GoToPosition(const engine::Vec3& position, bool runToPos) = 0;
  // The player used this NPC (or a body part of it); whether the NPC answered.
  virtual bool answer_use() = 0;
  // Whether a use now would be answered, without using it (the touch layout offers its use
  // button then). By default read from the brain's own settings: an enabled friendly NPC
  // (`factionNum` 1) that is commanded by use (`followOnUse`).
  virtual bool answers_use() const;
};

}  // namespace game
