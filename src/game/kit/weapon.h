#pragma once
// One weapon of the kit: its number in the weapon order, whether the player owns it, its
// ammunition, and the last shot (NPCs hear unsilenced shots).
//
// A shot goes along the main camera's aim: the nearest collider the ray meets within `range`
// (the player's own rig left out) is damaged through the kit's damage path. A weapon with a
// `projectile` template throws a copy of it instead (grenades). Each shot or throw spends one
// round and waits `shotInterval` before the next.
//
// Rounds: a weapon with a `magazineSize` fires from its magazine and reloads it from the
// reserve, which takes `reloadTime`; pulling the trigger on an empty magazine starts the
// reload. A weapon without one (0: a grenade, a blade) has every round at hand, all counted
// in the magazine. A magazine never holds more than its size: rounds over it (a scene's old
// total `ammo`) go to the reserve.
//
// Silencer: a weapon with IsSuppressed can switch its silencer on and off (ChangeGunsState);
// the shot sound, the silencer model, the silencer button and whether NPCs hear the shots
// follow that state.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"
#include "engine/math/types.h"
#include "engine/ui/sprite.h"

namespace engine {
class AudioSource;
}

namespace game {

class Weapon : public engine::Component {
  GAME_COMPONENT(Weapon)

 public:
  static void describe(engine::TypeInfo<Weapon>& t);

  int32_t weaponNumber = 0;   // index in the weapon manager's order
  bool haveWeapon = false;    // owned by the player
  int32_t magazineSize = 0;     // rounds a full magazine holds; 0: no magazine [Limit: >= 0]
  int32_t roundsInMagazine = 0; // [Limit: >= 0]
  int32_t roundsInReserve = 0;  // [Limit: >= 0]
  float reloadTime = 1.5f;      // seconds to reload the magazine [Limit: >= 0]
  // Game time of the last shot; a double like the clock it is compared with (a float rounded
  // up past the clock would hold back a second shot in the same frame).
  double shootStartTime = -100;
  bool silentShots = false;   // shots are silenced (not heard by NPCs)

  int32_t maxAmmo = 999;      // pick-ups fill the rounds in total up to here [Limit: >= 0]
  float damage = 20.0f;       // per hit [Limit: >= 0]
  float range = 100.0f;       // m [Limit: >= 0]
  float shotInterval = 0.25f; // seconds between shots [Limit: >= 0]
  bool automatic = false;     // fires while "Fire1" is held, not once per press
  float force = 2.0f;         // push given to what is hit [Limit: >= 0]
  engine::LayerMask hitMask = engine::kEverythingMask;
  std::shared_ptr<engine::AudioClip> fireSnd;  // the shot sound now
  std::shared_ptr<engine::Sprite> icon;        // shown on the HUD while in hand
  engine::Ref<engine::AudioSource> audioSource;  // none: the one on this object

  // Feedback: the flash at the muzzle (a point in the weapon's own space) and its size; a
  // blade or a thrown weapon has none.
  bool muzzleFlash = true;
  engine::Vec3 muzzleOffset{0.0f, 0.02f, 0.2f};
  float flashSize = 1.0f;     // [Limit: >= 0]

  // Thrown weapons (grenades): a template copied at the camera and thrown along the aim.
  engine::Ref<engine::SceneObject> projectile;
  float throwSpeed = 12.0f;   // m/s [Limit: >= 0]

  // Silencer.
  bool IsSuppressed = false;     // the weapon has a silencer
  bool SuppressedActive = false; // the silencer is on
  std::shared_ptr<engine::AudioClip> SupressedSound;  // shot sound with the silencer on
  std::shared_ptr<engine::AudioClip> FireSndBackup;   // shot sound with it off
  engine::Ref<engine::SceneObject> SuppressedObject;   // the silencer model
  engine::Ref<engine::SceneObject> ButtonSupressed;    // the on-screen silencer button

  // Invoked when a reload starts and when the magazine is full again (not when one is cut off).
  engine::EventList onReloadStart;
  engine::EventList onReloadFinish;

  // Flips the silencer, then applies it.
  void ChangeGunsState();
  void UpdateSuppressedState();

  // A shot (or throw) now, if a round is loaded and the interval has passed. `shooter` is the
  // player's object (its rig is never hit; it is the attacker). True when it fired.
  bool fire(engine::SceneObject* shooter);
  bool ready_to_fire() const;

  // Rounds in the magazine and the reserve together; setting them fills the magazine first
  // (scenes and old saves that count only a total).
  int32_t rounds() const { return roundsInMagazine + roundsInReserve; }
  void set_rounds(int32_t total);
  // Moves rounds the magazine cannot hold to the reserve (and, without a magazine, the reserve
  // to the magazine).
  void settle_rounds();
  // Starts a reload when the magazine has room and the reserve has rounds; true when started.
  bool Reload();
  void ReloadMagazine() { Reload(); }
  bool reloading() const { return reload_done_at_ >= 0.0; }
  // 0..1 through the reload running now; 0 when none.
  float reload_progress() const;
  // The object the last shot hit, if it still exists.
  engine::SceneObject* last_hit() const;
  // Game time of the last shot that hit something that takes damage (the crosshair's hit
  // marker); far in the past before any.
  double last_damaging_hit_time() const { return damaging_hit_time_; }

 private:
  void shoot_ray(engine::SceneObject* shooter);
  void show_shot(const engine::Vec3& origin, const engine::Vec3& end, const engine::Vec3* normal, bool flesh);
  bool throw_projectile(engine::SceneObject* shooter);
  void finish_reload();

 protected:
  void on_start() override { settle_rounds(); }
  void on_frame() override;
  // A weapon put away drops its reload half done.
  void on_disable() override { reload_done_at_ = -1.0; }

 private:
  double reload_done_at_ = -1.0;
  engine::Ref<engine::SceneObject> last_hit_;
  bool warned_no_projectile_ = false;
  double damaging_hit_time_ = -1e9;
};

}  // namespace game
