#include "game/player/touch_use_button.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/kit/kit_player.h"
#include "game/kit/npc_use.h"

namespace game {

void TouchUseButton::describe(engine::TypeInfo<TouchUseButton>& t) {
  t.field("button", &TouchUseButton::button).field("player", &TouchUseButton::player);
}

void TouchUseButton::on_frame() {
  engine::SceneObject* shown = button.get();
  if (!shown) return;
  const KitPlayer* p = player.get() ? player.get() : world().find_component<KitPlayer>();
  const engine::SceneObject* aimed = p ? p->object_under_dot() : nullptr;
  // What the use action answers: a tagged object, or a friendly NPC that follows or stays.
  const bool usable = aimed && (aimed->compare_tag("Usable") || npc_answers_use(*aimed));
  if (shown->active_self() != usable) shown->set_active(usable);
}

}  // namespace game
