#include "game/player/touch_use_button.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/kit/kit_player.h"

namespace game {

void TouchUseButton::describe(engine::TypeInfo<TouchUseButton>& t) {
  t.field("button", &TouchUseButton::button).field("player", &TouchUseButton::player);
}

void TouchUseButton::on_frame() {
  engine::SceneObject* shown = button.get();
  if (!shown) return;
  const KitPlayer* p = player.get() ? player.get() : world().find_component<KitPlayer>();
  const engine::SceneObject* aimed = p ? p->object_under_dot() : nullptr;
  const bool usable = aimed && aimed->compare_tag("Usable");
  if (shown->active_self() != usable) shown->set_active(usable);
}

}  // namespace game
