/*
 * Routes a hit to the closest damage taker on the object or up its parents, and falls back to a
 * named message.
 */
#include "game/kit/damage.h"

#include "engine/core/message.h"
#include "engine/core/scene_object.h"

namespace game {

Damageable* find_damageable(engine::SceneObject& object) {
  for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
    for (const auto& c : t->object().components()) {
      // A component about to be destroyed must not absorb the hit; the search goes on past it.
      if (c->destroy_pending()) continue;
      if (auto* d = dynamic_cast<Damageable*>(c.get())) return d;
    }
  }
  return nullptr;
}

void deal_damage(engine::SceneObject& target, const DamageInfo& info) {
  if (Damageable* d = find_damageable(target)) {
    d->apply_damage(info);
    return;
  }
  engine::send_message(target, "Damage", info.damage);
}

}  // namespace game
