#pragma once
// The kit's player: hit points, healing, restarting the level, the death routine and the use
// action. It takes damage as a Damageable. It sits on the player object, beside the walker.
//
// Death: when the hit points fall below 1 (by damage, or written by anyone) the death routine
// runs once. Its steps, in this order: the revive hook, the death count, the event list OnDie,
// then the death sound, the player's movement and look stopped, and the death fade (its object
// activated first when a revive left it off). The time scale is left as it is. When the hit points are at 1 or more again (a revive writes them)
// the player moves again.
//
// Use: the "Use" button, or UseObject() for bots, casts a ray from the main camera; the
// nearest object it meets, when tagged "Usable", is sent "PickUpItem" with the player's
// object as argument. Objects that do not answer are no error.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"
#include "game/kit/damage.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class LevelLoadFade;
class MouseLook;
class PlayerWalker;

class KitPlayer : public engine::Component, public Damageable {
  GAME_COMPONENT(KitPlayer)

 public:
  static void describe(engine::TypeInfo<KitPlayer>& t);

  float hitPoints = 100;       // the player dies when they fall below 1
  float maximumHitPoints = 100;  // heals stop here [Limit: > 0]
  bool BlockReviveReward = false;
  engine::EventList OnDie;
  bool dead = false;           // the death routine has run

  engine::Ref<engine::Text> healthText;           // the health display; optional
  engine::Ref<LevelLoadFade> levelLoadFade;       // the death fade; none: the scene's fade
  engine::Ref<MouseLook> mouseLook;               // none: the main camera's look component
  engine::Ref<engine::AudioSource> audioSource;   // none: the one on this object
  std::shared_ptr<engine::AudioClip> deathSound;
  std::shared_ptr<engine::AudioClip> hurtSound;
  std::shared_ptr<engine::AudioClip> healSound;   // a medical heal
  std::shared_ptr<engine::AudioClip> eatSound;    // a heal from eating or drinking
  float useDistance = 2.5f;                       // reach of the use action, m [Limit: >= 0]
  engine::LayerMask useMask = engine::kEverythingMask;

  void apply_damage(const DamageInfo& info) override;
  // Adds `amount` up to the maximum (never lowers hit points above it) and refreshes the
  // health display. A refused amount (not above 0) still refreshes it.
  void heal(float amount, bool from_food_or_drink);
  // Time scale back to 1, then the death fade, whose object is activated first if inactive.
  void restart_level();
  // The use action, for the "Use" button and for bots.
  void UseObject();
  // What the use action would meet now (the nearest object along the view within reach),
  // whatever its tag; null when nothing is there or the player is dead.
  engine::SceneObject* object_under_dot() const;
  void RestartLevel() { restart_level(); }
  void refresh_health_text();

  PlayerWalker* walker() const;
  LevelLoadFade* death_fade() const;

 protected:
  void on_enable() override;
  void on_start() override;
  void on_frame() override;

 private:
  void check_life();
  void die();
  // Death routine step 1: the revive hook, PlayerRevive.Die() on the level's revive component,
  // unless BlockReviveReward is set.
  void call_revive_hook();
  // Death routine step 2: the death count, the advert manager's IncreaseCounter() when the
  // manager is live.
  void count_death();
  void stop_movement();
  void come_back();
  // The interstitial request made whenever the player is enabled: the advert manager's
  // RequestInterstitial() when the manager is live and AdWait is false, then AdWait is set.
  void request_interstitial_on_enable();
  void play(const std::shared_ptr<engine::AudioClip>& clip);
  MouseLook* look() const;

  bool warned_no_fade_ = false;
  bool warned_no_camera_ = false;
  bool warned_no_physics_ = false;
};

}  // namespace game
