#pragma once
// A thrown grenade (with a Rigidbody and a small collider on its object): it goes off after
// its fuse and damages everything within `radius`, less with distance, as an explosion.
// Each damageable (a player, an NPC with its body parts) takes one hit; other objects get
// the "Damage" message.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"

namespace game {

class Grenade : public engine::Component {
  GAME_COMPONENT(Grenade)

 public:
  static void describe(engine::TypeInfo<Grenade>& t);

  float fuseTime = 3.0f;   // seconds of game time from the throw [Limit: >= 0]
  float radius = 5.0f;     // m [Limit: >= 0]
  float damage = 150.0f;   // at the centre, falling linearly to 0 at the radius [Limit: >= 0]
  float force = 10.0f;     // [Limit: >= 0]
  engine::LayerMask damageMask = engine::kEverythingMask;
  std::shared_ptr<engine::AudioClip> explosionSnd;   // the bang, from where it goes off
  engine::Ref<engine::SceneObject> explosionEffect;  // copied where it goes off; optional
  engine::Ref<engine::SceneObject> thrower;          // set by the throw: the attacker

  // Goes off now (once).
  void Explode();

 protected:
  void on_start() override;

 private:
  engine::Routine Fuse();
  bool exploded_ = false;
};

}  // namespace game
