/*
 * Copies the kit player's state into a save record and back, and plugs both functions into the
 * save system. Capture and restore use the same two look-ups, which ask the main camera's control
 * first and search the world second. Weapons are known in the record only by their index in
 * weaponOrder, so changing that order makes existing saves refer to other weapons.
 */
#include "game/kit/kit_save.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_lookup.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_manager.h"
#include "platform/save/save_games.h"

namespace game {

namespace {
KitPlayer* the_kit_player(engine::World& world) {
  if (const CameraControl* control = main_camera_control(world)) {
    if (engine::SceneObject* p = control->playerObj.get()) {
      if (KitPlayer* k = p->get_component<KitPlayer>()) return k;
    }
  }
  return world.find_component<KitPlayer>();
}

WeaponManager* the_weapon_manager(engine::World& world) {
  if (const CameraControl* control = main_camera_control(world)) {
    if (WeaponManager* m = control->weapon_manager()) return m;
  }
  return find_component_including_inactive<WeaponManager>(world);
}
}  // namespace

std::optional<platform::PlayerSaveState> capture_kit_player(engine::World& world) {
  const KitPlayer* player = the_kit_player(world);
  if (!player) return std::nullopt;
  platform::PlayerSaveState s;
  s.position = player->transform().position();
  s.rotation = player->transform().rotation();
  s.hit_points = player->hitPoints;
  if (const WeaponManager* m = the_weapon_manager(world)) {
    s.current_weapon = m->currentWeapon;
    // An empty slot is skipped but still counted, so the saved indexes stay positions in
    // weaponOrder.
    for (int32_t i = 0; i < int32_t(std::ssize(m->weaponOrder)); ++i) {
      const Weapon* w = m->weapon(i);
      if (!w) continue;
      if (w->haveWeapon) s.weapons_owned.push_back(i);
      // Recorded for weapons not owned too, since rounds can be collected before the weapon
      // itself.
      s.ammunition.push_back({i, w->rounds(), w->roundsInMagazine});
    }
  }
  return s;
}

void restore_kit_player(engine::World& world, const platform::PlayerSaveState& state) {
  KitPlayer* player = the_kit_player(world);
  if (!player) {
    engine::log_warning("The saved game has a player, but the loaded scene has no kit player to give it to");
    return;
  }
  player->transform().set_position(state.position);
  player->transform().set_rotation(state.rotation);
  // Written directly, without heal's sound or its limit at the maximum. The player's next life
  // check acts on the value, so one below 1 starts the death routine.
  player->hitPoints = state.hit_points;
  player->refresh_health_text();
  WeaponManager* m = the_weapon_manager(world);
  if (!m) return;
  for (int32_t i = 0; i < int32_t(std::ssize(m->weaponOrder)); ++i) {
    Weapon* w = m->weapon(i);
    if (!w) continue;
    // Ownership is overwritten both ways: a weapon the scene hands out but the save lacks is taken
    // away.
    w->haveWeapon = std::find(state.weapons_owned.begin(), state.weapons_owned.end(), i) != state.weapons_owned.end();
    for (const platform::WeaponAmmo& a : state.ammunition) {
      if (a.weapon != i) continue;
      w->set_rounds(a.amount);
      // A negative magazine count skips the split and leaves the rounds as set_rounds placed them.
      if (a.in_magazine >= 0) {
        // The magazine cannot hold more than the total: 40 rounds with 12 loaded gives 12 and 28
        // in reserve, while 5 rounds with 12 loaded gives 5 and 0.
        const int32_t loaded = std::min(a.in_magazine, std::max(0, a.amount));
        w->roundsInMagazine = loaded;
        w->roundsInReserve = std::max(0, a.amount) - loaded;
        w->settle_rounds();
      }
    }
  }
  // The weapon in hand comes back when it is still there to hold; the manager shows it when
  // it starts.
  if (const Weapon* w = m->weapon(state.current_weapon); w && w->haveWeapon) m->currentWeapon = state.current_weapon;
}

void install_kit_save_hooks(engine::World& world) {
  auto* saves = world.find_service<platform::SaveGameSystem>();
  if (!saves) return;
  // Starts from the hooks already installed, so any others set there survive when the whole set is
  // written back.
  platform::SaveHooks hooks = saves->hooks();
  hooks.capture_player = capture_kit_player;
  hooks.restore_player = restore_kit_player;
  saves->set_hooks(std::move(hooks));
}

}  // namespace game
