#pragma once
// The kit's weapon manager: the weapon order, the weapon in hand, a timed selection, the
// off-hand grenade throw, pick-ups, and the hooks of the on-screen weapon wheel and the
// grenade and silencer buttons.
//
// Controls: "Fire1" fires the weapon in hand (held, for automatic weapons); "Reload" reloads
// it; keys "1".."9" select weapons 1..9 when owned. Nothing fires while the kit player is dead, while a
// selection runs or during an off-hand throw.
//
// Selection: select_weapon(number, offhand_throw, ends_offhand_throw) puts the weapon in
// hand away and brings the new one up over `switchTime`. It may be started again every frame
// and by other components as their own routine: a start while a selection runs only retargets
// it, a start for the weapon already in hand only refreshes the wheel's icons. Only owned
// weapons are selected, except for an off-hand throw (the grenade needs ammunition only).
//
// Only the weapon in hand has its object shown.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/kit/weapon.h"

namespace game {

class WeaponManager : public engine::Component {
  GAME_COMPONENT(WeaponManager)

 public:
  static void describe(engine::TypeInfo<WeaponManager>& t);

  int32_t currentWeapon = 0;                             // number of the weapon in hand
  std::vector<engine::Ref<engine::SceneObject>> weaponOrder;  // each carries a Weapon

  // One weapon per icon of the on-screen wheel: entry i belongs to icon i (and should be the
  // weapon order's entry i + 15).
  std::vector<engine::Ref<Weapon>> WeaponsWheel;
  engine::Ref<engine::SceneObject> GrenadeButton;    // taken from the grenade button's slot
  engine::Ref<engine::SceneObject> ButtonSupressed;  // taken from the silencer button's slot

  int32_t grenadeWeapon = -1;   // number of the grenade thrown off-hand; -1: none
  float switchTime = 0.4f;      // seconds to put a weapon away and bring the next up [Limit: >= 0]
  float throwTime = 0.5f;       // seconds an off-hand throw holds before going back [Limit: >= 0]

  // The weapon component of the weapon in hand, or null.
  Weapon* current_weapon() const;
  // The weapon component of weapon `number` in the order, or null.
  Weapon* weapon(int32_t number) const;
  bool selecting() const { return select_driver_.running(); }
  bool throwing() const { return offhand_; }

  engine::Routine select_weapon(int32_t number, bool offhand_throw, bool ends_offhand_throw);
  // For scenes and buttons: an ordinary selection.
  engine::Routine SelectWeapon(int32_t number);
  // The off-hand throw: the grenade comes up, is thrown, and the weapon in hand returns.
  engine::Routine ThrowGrenade();
  // Waits 0.1 s and takes GrenadeButton from its slot again (after a cutscene made it anew).
  engine::Routine GrenadeButtonAfterCutscenes();
  // Fires the weapon in hand (the "Fire1" path, for bots). True when a shot went off.
  bool fire_current();
  void FireWeapon() { fire_current(); }
  // Reloads the weapon in hand (the "Reload" path). True when a reload started.
  bool reload_current();
  void ReloadWeapon() { reload_current(); }

  void WeaponWheelCheck();
  void GrenadeCheck();

  // Pick-ups: the weapon becomes owned and takes `ammo` rounds into its reserve (up to its
  // maximum); when it was not owned before it comes into hand, its magazine loaded from them.
  // Ammunition alone for a weapon, owned or not, goes to its reserve.
  void pick_up_weapon(int32_t number, int32_t ammo);
  void pick_up_ammo(int32_t number, int32_t amount);

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  engine::SceneObject* weapon_object(int32_t number) const;  // the order's entry, or null
  void read_wheel();
  void read_keys();
  void show_only(int32_t number);
  bool selectable(int32_t number, bool offhand_throw);
  engine::SceneObject* player_object() const;
  bool player_dead() const;
  int32_t owned_count() const;
  void take_grenade_button();
  void take_silencer_button();

  // The selection routine that is carrying out a switch. It may belong to another component,
  // so the switch counts as running only while that routine does: one cut off half way, or
  // gone with its owner, never blocks the next selection.
  engine::RoutineHandle select_driver_;
  int32_t select_target_ = 0;
  bool offhand_ = false;
  int32_t weapon_before_offhand_ = 0;
  int32_t last_owned_count_ = -1;
  bool warned_wheel_sizes_ = false;
  bool warned_numbers_ = false;
  bool grenade_button_found_ = false;  // the slot had a button at some time
  bool warned_bad_select_ = false;
};

}  // namespace game
