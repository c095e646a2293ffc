/*
 * Carries out weapon changes, shots, reloads, off-hand throws and pick-ups for the weapons in
 * weaponOrder. Each frame it refreshes the wheel if the number of owned weapons changed, then
 * reads the wheel, then the keys; both inputs end in select_weapon, which spreads a switch over
 * two waits. Routines and input share three pieces of state: select_driver_ tells whether a switch
 * is running, select_target_ where it is heading, and offhand_ whether a throw is under way.
 * Firing and reloading are refused while either a switch or a throw runs. Pick-ups change
 * ownership and rounds first, then refresh the buttons and may start a selection.
 */
#include "game/kit/weapon_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_arms.h"
#include "game/kit/weapon_controls.h"

namespace game {

namespace {
// Wheel weapon i is the kit's weapon i + 15.
constexpr int32_t kWheelOffset = 15;
constexpr float kButtonRetakeDelay = 0.1f;
}  // namespace

void WeaponManager::describe(engine::TypeInfo<WeaponManager>& t) {
  t.field("currentWeapon", &WeaponManager::currentWeapon)
      .field("weaponOrder", &WeaponManager::weaponOrder)
      .field("WeaponsWheel", &WeaponManager::WeaponsWheel)
      .field("GrenadeButton", &WeaponManager::GrenadeButton)
      .field("ButtonSupressed", &WeaponManager::ButtonSupressed)
      .field("grenadeWeapon", &WeaponManager::grenadeWeapon)
      .field("switchTime", &WeaponManager::switchTime)
      .min(0)
      .field("throwTime", &WeaponManager::throwTime)
      .min(0);
  t.op("SelectWeapon", &WeaponManager::SelectWeapon)
      .op("ThrowGrenade", &WeaponManager::ThrowGrenade)
      .op("GrenadeButtonAfterCutscenes", &WeaponManager::GrenadeButtonAfterCutscenes)
      .op("FireWeapon", &WeaponManager::FireWeapon)
      .op("ReloadWeapon", &WeaponManager::ReloadWeapon)
      .op("WeaponWheelCheck", &WeaponManager::WeaponWheelCheck)
      .op("GrenadeCheck", &WeaponManager::GrenadeCheck);
}

// Null for a number outside the order, for an empty entry and for an object without a Weapon.
// Callers rely on this: a grenadeWeapon of -1 needs no check of its own.
Weapon* WeaponManager::weapon(int32_t number) const {
  if (number < 0 || number >= int32_t(std::ssize(weaponOrder))) return nullptr;
  engine::SceneObject* o = weaponOrder[size_t(number)].get();
  return o ? o->get_component<Weapon>() : nullptr;
}

engine::SceneObject* WeaponManager::weapon_object(int32_t number) const {
  if (number < 0 || number >= int32_t(std::ssize(weaponOrder))) return nullptr;
  return weaponOrder[size_t(number)].get();
}

Weapon* WeaponManager::current_weapon() const { return weapon(currentWeapon); }

engine::SceneObject* WeaponManager::player_object() const {
  const CameraControl* control = main_camera_control(world());
  return control ? control->playerObj.get() : nullptr;
}

// Without a camera control, a player object or a KitPlayer on it, the player counts as alive, so
// weapons still work in such a scene.
bool WeaponManager::player_dead() const {
  const engine::SceneObject* p = player_object();
  const KitPlayer* k = p ? p->get_component<KitPlayer>() : nullptr;
  return k && k->dead;
}

int32_t WeaponManager::owned_count() const {
  int32_t n = 0;
  for (int32_t i = 0; i < int32_t(std::ssize(weaponOrder)); ++i) {
    if (const Weapon* w = weapon(i); w && w->haveWeapon) ++n;
  }
  return n;
}

// An empty slot leaves GrenadeButton as it was. Once a button has been found, on_frame stops
// looking for one.
void WeaponManager::take_grenade_button() {
  if (auto* b = WeaponButtons::grenade.get()) {
    GrenadeButton = &b->object();
    grenade_button_found_ = true;
  }
}

void WeaponManager::take_silencer_button() {
  if (auto* b = WeaponButtons::silencer.get()) ButtonSupressed = &b->object();
}

// The buttons are taken first because the loop hands the silencer button on to the weapons. The
// owned count is stored last, so the first frame does not repeat the wheel check made here.
void WeaponManager::on_start() {
  take_grenade_button();
  take_silencer_button();
  for (int32_t i = 0; i < int32_t(std::ssize(weaponOrder)); ++i) {
    Weapon* w = weapon(i);
    if (!w) continue;
    // Lookups go by place in the order, never by weaponNumber, so a mismatch is reported once and
    // changes nothing here.
    if (w->weaponNumber != i && !warned_numbers_) {
      warned_numbers_ = true;
      engine::log_warningf("WeaponManager on '{}': the weapon at place {} of the order has weaponNumber {}",
                           object().name(), i, w->weaponNumber);
    }
    // The silencer button belongs to whichever weapon is in hand.
    if (!w->ButtonSupressed) w->ButtonSupressed = ButtonSupressed;
  }
  show_only(currentWeapon);
  if (Weapon* w = current_weapon()) w->UpdateSuppressedState();
  WeaponWheelCheck();
  GrenadeCheck();
  last_owned_count_ = owned_count();
}

void WeaponManager::on_frame() {
  // A grenade button under a panel that was hidden at the start (the touch layout, shown
  // later) claims its slot only when shown: take it then, and show it only with grenades.
  if (!grenade_button_found_ && WeaponButtons::grenade.get()) {
    take_grenade_button();
    GrenadeCheck();
  }
  // Catches ownership changed directly on a Weapon, without pick_up_weapon.
  if (const int32_t owned = owned_count(); owned != last_owned_count_) {
    last_owned_count_ = owned;
    WeaponWheelCheck();
  }
  read_wheel();
  read_keys();
}

void WeaponManager::read_wheel() {
  const WeaponSelector* wheel = WeaponSelector::current.get();
  if (!wheel) return;
  const int32_t wheel_size = int32_t(std::ssize(WeaponsWheel));
  const int32_t order_size = int32_t(std::ssize(weaponOrder));
  for (int32_t i = 0; i < wheel_size; ++i) {
    // With the offset of 15, icon 2 means weapon 17 and needs an order of at least 18 entries; a
    // pick beyond the order is ignored.
    if (i != wheel->picked_icon() || !(i + kWheelOffset < order_size)) continue;
    // A pick stays readable for several frames, so this can start again while the switch runs.
    // Those starts set the same target and end, until currentWeapon changes half way through the
    // switch.
    if (currentWeapon != i + kWheelOffset) start_routine(select_weapon(i + kWheelOffset, false, false), "SelectWeapon");
    WeaponWheelCheck();
  }
}

void WeaponManager::read_keys() {
  const engine::Input* in = world().find_service<engine::Input>();
  if (!in || player_dead()) return;
  // The number keys in the row's order pick the first ten places of the weapon order: 1 the
  // first (weapon 0, the knife), 2 the second, ..., 0 the tenth.
  static constexpr engine::Key kNumberKeys[] = {engine::Key::Digit1, engine::Key::Digit2, engine::Key::Digit3,
                                                engine::Key::Digit4, engine::Key::Digit5, engine::Key::Digit6,
                                                engine::Key::Digit7, engine::Key::Digit8, engine::Key::Digit9,
                                                engine::Key::Digit0};
  for (int32_t n = 0; n < int32_t(std::size(kNumberKeys)); ++n) {
    if (!in->key_pressed(kNumberKeys[n])) continue;
    // Checking here keeps a key without a weapon behind it from reaching the error log in
    // selectable().
    if (const Weapon* w = weapon(n); w && w->haveWeapon) start_routine(SelectWeapon(n), "SelectWeapon");
  }
  const Weapon* w = current_weapon();
  if (w && (in->button_pressed("Fire1") || (w->automatic && in->button_held("Fire1")))) fire_current();
  if (in->button_pressed("Reload")) reload_current();
}

bool WeaponManager::reload_current() {
  if (selecting() || offhand_ || player_dead()) return false;
  Weapon* w = current_weapon();
  return w && w->haveWeapon && w->Reload();
}

bool WeaponManager::fire_current() {
  if (selecting() || offhand_ || player_dead()) return false;
  Weapon* w = current_weapon();
  return w && w->haveWeapon && w->fire(player_object());
}

void WeaponManager::show_only(int32_t number) {
  for (int32_t i = 0; i < int32_t(std::ssize(weaponOrder)); ++i) {
    engine::SceneObject* o = weaponOrder[size_t(i)].get();
    // Never hide the manager itself with a weapon that holds it.
    if (!o || transform().is_child_of(o->transform())) continue;
    o->set_active(i == number);
  }
}

// An off-hand throw asks for rounds and ignores ownership; an ordinary selection asks for
// ownership and ignores rounds. A number without a weapon is logged once per manager, since a
// selection may be retried each frame.
bool WeaponManager::selectable(int32_t number, bool offhand_throw) {
  const Weapon* w = weapon(number);
  if (!w) {
    if (!warned_bad_select_) {
      engine::log_errorf("WeaponManager on '{}': weapon {} is not in the weapon order (of {}); it cannot be selected",
                         object().name(), number, std::ssize(weaponOrder));
    }
    warned_bad_select_ = true;
    return false;
  }
  return offhand_throw ? w->rounds() > 0 : w->haveWeapon;
}

engine::Routine WeaponManager::SelectWeapon(int32_t number) { return select_weapon(number, false, false); }

engine::Routine WeaponManager::select_weapon(int32_t number, bool offhand_throw, bool ends_offhand_throw) {
  // This routine may belong to another component (the revive flow starts it as its own), so
  // it holds the manager weakly and gives up if the manager goes during a wait.
  const engine::Ref<WeaponManager> self(this);
  // Checked before any state changes, so a refused request leaves the running switch and its
  // target alone.
  if (!selectable(number, offhand_throw)) co_return;
  if (offhand_throw) {
    if (offhand_) co_return;
    offhand_ = true;
    weapon_before_offhand_ = currentWeapon;
  } else if (offhand_ && !ends_offhand_throw) {
    co_return;  // the throw brings the weapon in hand back itself
  }
  // Set before the test for a running switch, which is how a second request reaches the first
  // routine. Say weapon 0 is going down for weapon 2 when 5 is asked for: the running routine
  // brings up 5 and 2 is never shown. Asked for while 2 is coming up, 5 gets a further pass of the
  // loop.
  select_target_ = number;
  if (selecting()) co_return;  // the running selection takes the new target
  if (number == currentWeapon) {
    if (ends_offhand_throw) offhand_ = false;
    WeaponWheelCheck();
    co_return;
  }
  // From here selecting() is true until the handle is cleared or this routine stops. A request for
  // the weapon already in hand has returned above, so it never counts as a switch.
  if (engine::RoutineState* running = world().scheduler().current()) {
    select_driver_ = engine::RoutineHandle(running, running->generation);
  }
  while (currentWeapon != select_target_) {
    if (engine::SceneObject* down = weapon_object(currentWeapon)) play_weapon_arms(*down, "SwitchOut");
    co_await engine::wait_seconds(0.5f * switchTime);  // the weapon in hand goes down
    if (!self) co_return;
    // The target is read after the wait, not before it, to take in a change made meanwhile.
    currentWeapon = select_target_;
    show_only(currentWeapon);
    if (engine::SceneObject* up = weapon_object(currentWeapon)) play_weapon_arms(*up, "SwitchIn");
    co_await engine::wait_seconds(0.5f * switchTime);  // the new one comes up
    if (!self) co_return;
  }
  select_driver_ = {};
  // Cleared only now that the earlier weapon is up again, so firing stays blocked for the whole
  // throw.
  if (ends_offhand_throw) offhand_ = false;
  if (Weapon* w = current_weapon()) {
    if (!w->ButtonSupressed) w->ButtonSupressed = ButtonSupressed;
    w->UpdateSuppressedState();
  }
  WeaponWheelCheck();
}

// Runs two selections with the shot between them, waiting for each to end. The first sets offhand_
// and remembers the weapon in hand; the second brings that weapon back and clears the flag.
engine::Routine WeaponManager::ThrowGrenade() {
  const engine::Ref<WeaponManager> self(this);
  Weapon* grenade = weapon(grenadeWeapon);
  if (!grenade || grenade->rounds() <= 0 || offhand_ || selecting() || player_dead()) co_return;
  if (engine::RoutineState* running = world().scheduler().current()) {
    // A flag left set would go on blocking shots, reloads and ordinary selections, so the owner is
    // given a step that clears it. The step holds the manager weakly and does nothing if it is
    // gone.
    running->owner->closing_step([self] {
      if (WeaponManager* m = self.get()) m->offhand_ = false;
    });
  }
  {
    engine::RoutineHandle up = start_routine(select_weapon(grenadeWeapon, true, false), "SelectWeapon");
    co_await up;
  }
  if (!self) co_return;
  // Looked up again because the order or the weapon in hand may have changed during the wait. If
  // the grenade was in hand from the start, the selection ended at once and the throw goes ahead.
  if (Weapon* g = weapon(grenadeWeapon); g && currentWeapon == grenadeWeapon) {
    g->fire(player_object());
    // Hides the button straight away when the last grenade has left, before the hold time.
    GrenadeCheck();
    co_await engine::wait_seconds(throwTime);
    if (!self) co_return;
  }
  // The last argument lets this selection past the off-hand guard that turns ordinary ones away.
  engine::RoutineHandle back = start_routine(select_weapon(weapon_before_offhand_, false, true), "SelectWeapon");
  co_await back;
}

engine::Routine WeaponManager::GrenadeButtonAfterCutscenes() {
  co_await engine::wait_seconds(kButtonRetakeDelay);
  take_grenade_button();
}

void WeaponManager::WeaponWheelCheck() {
  const WeaponSelector* wheel = WeaponSelector::current.get();
  if (!wheel) return;
  const int32_t icons = int32_t(std::ssize(wheel->icons()));
  const int32_t entries = int32_t(std::ssize(WeaponsWheel));
  if (icons != entries && !warned_wheel_sizes_) {
    warned_wheel_sizes_ = true;
    engine::log_warningf("WeaponManager on '{}': the wheel has {} icons for {} WeaponsWheel entries; the extra ones "
                         "are left alone",
                         object().name(), icons, entries);
  }
  // Runs to the shorter of the two lists. An empty WeaponsWheel entry counts as not owned, so its
  // icon cannot be pressed and the icon's first child is hidden.
  for (int32_t i = 0; i < std::min(icons, entries); ++i) {
    engine::Button* icon = wheel->icons()[size_t(i)].get();
    if (!icon) continue;
    const Weapon* w = WeaponsWheel[size_t(i)].get();
    const bool owned = w && w->haveWeapon;
    icon->interactable = owned;
    if (engine::Transform* first = icon->transform().child(0)) first->object().set_active(owned);
  }
}

void WeaponManager::GrenadeCheck() {
  engine::SceneObject* button = GrenadeButton.get();
  if (!button) return;
  const Weapon* g = weapon(grenadeWeapon);
  // Goes by rounds, not ownership, like the throw itself. Without a grenade weapon the button is
  // hidden.
  button->set_active(g && g->rounds() > 0);
}

void WeaponManager::pick_up_weapon(int32_t number, int32_t ammo) {
  Weapon* w = weapon(number);
  if (!w) {
    engine::log_errorf("WeaponManager on '{}': a pick-up gives weapon {}, which is not in the weapon order",
                       object().name(), number);
    return;
  }
  const bool was_owned = w->haveWeapon;
  w->haveWeapon = true;
  pick_up_ammo(number, ammo);
  // A weapon found comes loaded.
  if (!was_owned && w->magazineSize > 0) {
    // Limited by the room in the magazine and by the reserve. An empty weapon with a magazine of
    // 30 that is found with 50 rounds ends with 30 loaded and 20 in reserve.
    const int32_t loaded = std::min(w->magazineSize - w->roundsInMagazine, w->roundsInReserve);
    if (loaded > 0) {
      w->roundsInMagazine += loaded;
      w->roundsInReserve -= loaded;
    }
  }
  // Stored here so that on_frame does not see a change and check the wheel a second time.
  last_owned_count_ = owned_count();
  WeaponWheelCheck();
  // A weapon already owned just gains rounds, and a new grenade weapon stays out of hand because
  // it is thrown off-hand.
  if (!was_owned && number != grenadeWeapon && !player_dead()) start_routine(SelectWeapon(number), "SelectWeapon");
}

void WeaponManager::pick_up_ammo(int32_t number, int32_t amount) {
  Weapon* w = weapon(number);
  if (!w) {
    engine::log_errorf("WeaponManager on '{}': a pick-up gives ammunition for weapon {}, which is not in the weapon "
                       "order",
                       object().name(), number);
    return;
  }
  w->settle_rounds();
  if (amount > 0) {
    // Found rounds go to the reserve (a weapon without a magazine has them at hand), and the
    // total stops at the maximum; rounds already held over it are kept.
    const int64_t room = std::max<int64_t>(0, int64_t(w->maxAmmo) - w->rounds());
    // With a maximum of 999 and 990 rounds held, a find of 50 adds 9. With 1010 held the room is 0
    // and nothing is added or taken away.
    w->roundsInReserve += int32_t(std::min<int64_t>(amount, room));
    w->settle_rounds();
  }
  GrenadeCheck();
}

}  // namespace game
