#pragma once
// Damage between the player's weapons, the NPCs' attacks and whatever they hit. A hit object
// that can take damage (the kit player, an NPC's damage receiver) implements Damageable;
// anything else gets the named message "Damage" carrying the amount.
#include "engine/core/handle.h"
#include "engine/math/types.h"

namespace engine {
class SceneObject;
}

namespace game {

struct DamageInfo {
  float damage = 0;
  engine::Vec3 attack_direction{0, 0, 1};
  engine::Vec3 attacker_position{0, 0, 0};
  engine::Ref<engine::SceneObject> attacker;  // none for damage without a known source
  bool by_player = false;
  bool is_explosion = false;
  engine::Ref<engine::SceneObject> hit_body;  // the part that was hit, when known
  float body_force = 0;
};

class Damageable {
 public:
  virtual ~Damageable() = default;
  virtual void apply_damage(const DamageInfo& info) = 0;
};

// The damageable component on the object or, for a hit on a body part, on its nearest
// ancestor that has one; null when there is none.
Damageable* find_damageable(engine::SceneObject& object);

// Delivers a hit: to the damageable found for `target`, otherwise as the message "Damage"
// (float amount) to `target` itself, no receiver required.
void deal_damage(engine::SceneObject& target, const DamageInfo& info);

}  // namespace game
