#pragma once
// The creation step both soundtrack holders share: the first holder claims its class's slot
// and survives scene loads; a later copy, brought in by another scene while the first one
// lives, removes its own object so the first plays on uninterrupted.
#include "engine/core/instance_slot.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

template <typename Holder>
void claim_or_leave(Holder& holder, engine::InstanceSlot<Holder>& slot) {
  if (slot.get() && !slot.held_by(&holder)) {
    holder.world().destroy(holder.object());
    return;
  }
  slot.claim_if_empty(&holder);
  holder.world().set_survives_loads(holder.object());  // moves it to the root first
}

}  // namespace game
