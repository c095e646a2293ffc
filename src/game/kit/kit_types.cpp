// The shared data of the kit's player side; its behaviour lives in the files of each piece.
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/kit/camera_control.h"
#include "game/kit/register_kit_types.h"
#include "game/kit/kit_player.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon_manager.h"

namespace game {

void CameraControl::describe(engine::TypeInfo<CameraControl>& t) {
  t.field("playerObj", &CameraControl::playerObj).field("weaponObj", &CameraControl::weaponObj);
}

// Null when there is no main camera or it lacks the component, so callers need their own fallback.
CameraControl* main_camera_control(engine::World& world) {
  engine::Camera* camera = engine::main_camera(world);
  return camera ? camera->object().get_component<CameraControl>() : nullptr;
}

void PlayerWalker::describe(engine::TypeInfo<PlayerWalker>& t) {
  // A limit in these chains applies to the field named just before it: -1 to 1 belongs to
  // `leanAmt`.
  t.field("crouched", &PlayerWalker::crouched)
      .field("prone", &PlayerWalker::prone)
      .field("sprintActive", &PlayerWalker::sprintActive)
      .field("leanAmt", &PlayerWalker::leanAmt)
      .range(-1, 1)
      .field("leanObj", &PlayerWalker::leanObj)
      .field("dropTime", &PlayerWalker::dropTime);
}

engine::CharacterMover* PlayerWalker::capsule() const { return object().get_component<engine::CharacterMover>(); }

// Without a mover the height is 0, so a caller that divides by it must check first.
float PlayerWalker::capsule_height() const {
  const engine::CharacterMover* c = capsule();
  return c ? c->height() : 0.0f;
}

void Weapon::describe(engine::TypeInfo<Weapon>& t) {
  t.field("weaponNumber", &Weapon::weaponNumber)
      .field("haveWeapon", &Weapon::haveWeapon)
      .field("ammo", &Weapon::ammo)
      .min(0)
      .field("shootStartTime", &Weapon::shootStartTime)
      .field("silentShots", &Weapon::silentShots);
}

void WeaponManager::describe(engine::TypeInfo<WeaponManager>& t) {
  t.field("currentWeapon", &WeaponManager::currentWeapon).field("weaponOrder", &WeaponManager::weaponOrder);
}

// `currentWeapon` is a plain public field, so it is checked on each call. With three slots, 0 to 2
// pass while -1 and 3 give null; a slot whose object is gone or carries no Weapon gives null as
// well.
Weapon* WeaponManager::current_weapon() const {
  if (currentWeapon < 0 || currentWeapon >= int32_t(std::ssize(weaponOrder))) return nullptr;
  engine::SceneObject* o = weaponOrder[size_t(currentWeapon)].get();
  return o ? o->get_component<Weapon>() : nullptr;
}

void KitPlayer::describe(engine::TypeInfo<KitPlayer>& t) {
  t.field("hitPoints", &KitPlayer::hitPoints)
      .field("maximumHitPoints", &KitPlayer::maximumHitPoints)
      .field("BlockReviveReward", &KitPlayer::BlockReviveReward)
      .field("OnDie", &KitPlayer::OnDie);
}

// Only subtracts, with no floor at 0: 10 points less 25 damage leaves -15. Neither death nor the
// health display is handled here; the death rule works from the value itself.
void KitPlayer::apply_damage(const DamageInfo& info) { hitPoints -= info.damage; }

// Covers just the component types described in this file; a new one needs its own line here.
void register_kit_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add<CameraControl>();
  r.add<PlayerWalker>();
  r.add<Weapon>();
  r.add<WeaponManager>();
  r.add<KitPlayer>();
}

}  // namespace game
