/*
 * Finds the kit player behind a user's object, then gives health to that player or a weapon or
 * rounds to the main camera's weapon manager. Without a recipient, a pick-up logs a warning and
 * stays active, so it can be tried again. After the hand-over it deactivates its object.
 */
#include "game/kit/pickups.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_manager.h"

namespace game {

KitPlayer* kit_player_of(engine::World& world, engine::SceneObject* user) {
  // With no user, the camera control supplies one; if that is missing too, the loop below never
  // starts and the result is null.
  if (!user) {
    const CameraControl* control = main_camera_control(world);
    user = control ? control->playerObj.get() : nullptr;
  }
  for (engine::Transform* t = user ? &user->transform() : nullptr; t; t = t->parent()) {
    if (KitPlayer* k = t->object().get_component<KitPlayer>()) return k;
  }
  return nullptr;
}

void HealthPickup::describe(engine::TypeInfo<HealthPickup>& t) {
  t.field("healAmount", &HealthPickup::healAmount).min(0).field("fromFoodOrDrink", &HealthPickup::fromFoodOrDrink);
  t.op("PickUpItem", &HealthPickup::PickUpItem);
}

void HealthPickup::PickUpItem(engine::Ref<engine::SceneObject> user) {
  KitPlayer* player = kit_player_of(world(), user.get());
  if (!player) {
    engine::log_warningf("HealthPickup on '{}': the user is not the kit player; nothing is healed", object().name());
    return;
  }
  // Leaving before set_active keeps the pick-up in the world for a dead or fully healed player.
  if (player->dead || player->hitPoints >= player->maximumHitPoints) return;
  player->heal(healAmount, fromFoodOrDrink);
  object().set_active(false);
}

void WeaponPickup::describe(engine::TypeInfo<WeaponPickup>& t) {
  t.field("weaponNumber", &WeaponPickup::weaponNumber)
      .field("ammo", &WeaponPickup::ammo)
      .min(0)
      .field("ammoOnly", &WeaponPickup::ammoOnly);
  t.op("PickUpItem", &WeaponPickup::PickUpItem);
}

void WeaponPickup::PickUpItem(engine::Ref<engine::SceneObject> user) {
  KitPlayer* player = kit_player_of(world(), user.get());
  const CameraControl* control = main_camera_control(world());
  WeaponManager* manager = control ? control->weapon_manager() : nullptr;
  // Both are needed even though only the manager is used: the player check keeps other users from
  // taking the weapon.
  if (!player || !manager) {
    engine::log_warningf("WeaponPickup on '{}': no kit player with a weapon manager to take it; it stays",
                         object().name());
    return;
  }
  if (ammoOnly) {
    manager->pick_up_ammo(weaponNumber, ammo);
  } else {
    manager->pick_up_weapon(weaponNumber, ammo);
  }
  object().set_active(false);
}

}  // namespace game
