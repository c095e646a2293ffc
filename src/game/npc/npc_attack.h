#pragma once
// The NPC attack: the actual shot or blow of an NPC. The NPC's brain calls fire() once
// per attack; whether a hit is delivered is decided here: nothing while BlockFire is set, at
// most one shot per fire interval, and only when the first thing a ray from the NPC's eye
// towards its aim point meets within range is the player or the NPC it is fighting.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"
#include "engine/physics/physics.h"

namespace game {

class NpcAttack : public engine::Component {
  GAME_COMPONENT(NpcAttack)

 public:
  static void describe(engine::TypeInfo<NpcAttack>& t);

  float damage = 10;                 // per delivered shot or blow [Limit: >= 0]
  float range = 50;                  // metres [Limit: >= 0]
  float fireInterval = 0.5f;         // seconds between two delivered shots [Limit: >= 0]
  engine::LayerMask hitMask = engine::kEverythingMask;  // what the shot's ray can meet
  bool BlockFire = false;            // set by the NPC while it reels from a hit
  std::shared_ptr<engine::AudioClip> fireSnd;  // each shot, from the NPC's own audio source
  bool showShots = true;             // a flash and a tracer for each shot (feedback only)
  // Where the tracer leaves a held gun whose model marks no muzzle, in the gun's own axes
  // (the pistol's muzzle). Without a held gun it leaves from in front of the eye.
  engine::Vec3 muzzleOffset{0.0f, 0.066f, 0.165f};

  // Returns whether a hit was delivered.
  bool fire();
  double last_fire_time() const { return last_fire_time_; }
  int shots_fired() const { return shots_fired_; }

 private:
  void show_shot(const engine::Vec3& eye, const engine::Vec3& end, const engine::RaycastHit* hit);
  engine::Vec3 tracer_start(const engine::Vec3& eye, const engine::Vec3& along);
  engine::Ref<engine::SceneObject> gun_;  // the held gun, looked for at the first shot
  bool gun_looked_for_ = false;
  double last_fire_time_ = -1e9;  // game time, a double like the clock
  int shots_fired_ = 0;  // delivered or not, once past BlockFire and the interval
};

}  // namespace game
