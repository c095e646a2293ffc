#include "game/kit/weapon_arms.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"

namespace game {

void play_weapon_arms(engine::SceneObject& weapon, std::string_view trigger) {
  // Inactive arms too: a weapon coming up is shown only after its trigger is set.
  for (engine::Animator* arms : weapon.get_components_in_children<engine::Animator>(true)) {
    const auto& set = arms->controller();
    if (set && set->find(trigger) >= 0) arms->set_trigger(trigger);
  }
}

}  // namespace game
