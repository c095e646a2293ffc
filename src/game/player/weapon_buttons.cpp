/*
 * Makes the touch screen's silencer and grenade buttons findable through slots and carries a
 * silencer click to the weapon in hand. On creation each button claims its own class-wide slot and
 * one in WeaponButtons. The silencer button then hooks its click in on_start, and each click walks
 * afresh from the main camera to the current weapon, so a changed camera or weapon needs no
 * rewiring.
 */
#include "game/player/weapon_buttons.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/common/read_only_field.h"
#include "game/kit/camera_control.h"
#include "game/kit/weapon_manager.h"

namespace game {

void SilencerButtonInstance::describe(engine::TypeInfo<SilencerButtonInstance>& t) {
  // The slot is static, so every instance shows the same value here: the button that holds the
  // slot, which need not be the one inspected.
  read_only_field(
      t, "SilencerButtonInstanceComponent",
      [](const SilencerButtonInstance&) {
        return engine::Ref<SilencerButtonInstance>(SilencerButtonInstanceComponent.get());
      },
      "the class-wide slot of the scene's silencer button, claimed on creation");
  t.field("Button", &SilencerButtonInstance::Button)
      .field("CurrentWeaponBehaviorComponent", &SilencerButtonInstance::CurrentWeaponBehaviorComponent);
  t.op("ToggleSilencer", &SilencerButtonInstance::ToggleSilencer);
}

void SilencerButtonInstance::on_create() {
  SilencerButtonInstanceComponent.claim_if_empty(this);
  WeaponButtons::silencer.claim_if_empty(this);  // for the weapon manager
}

void SilencerButtonInstance::on_start() {
  Button = get_component<engine::Button>();
  if (!Button) {
    engine::log_errorf("SilencerButtonInstance on '{}' has no Button on its object; it cannot be clicked",
                       object().name());
    return;
  }
  // The listener holds a Ref instead of a bare pointer and checks it on each click, so a click
  // that comes when the component is gone does nothing.
  Button->on_click.add_listener([self = engine::Ref<SilencerButtonInstance>(this)] {
    if (SilencerButtonInstance* s = self.get()) s->ToggleSilencer();
  });
}

void SilencerButtonInstance::ToggleSilencer() {
  // main camera -> camera control -> weapon object -> weapon manager -> weapon in hand
  const char* broken = nullptr;
  // Filled in by the last test of the chain below, which runs only once manager is known to be
  // non-null. The order of the tests also makes the message name the first broken link.
  Weapon* weapon = nullptr;
  engine::Camera* cam = engine::main_camera(world());
  CameraControl* control = cam ? cam->object().get_component<CameraControl>() : nullptr;
  WeaponManager* manager = control ? control->weapon_manager() : nullptr;
  if (!cam) {
    broken = "there is no main camera";
  } else if (!control) {
    broken = "the main camera has no CameraControl";
  } else if (!control->weaponObj) {
    broken = "the camera control names no weapon object";
  } else if (!manager) {
    broken = "the weapon object has no WeaponManager";
  } else if (!(weapon = manager->current_weapon())) {
    broken = "the weapon in hand has no Weapon";
  }
  if (broken) {
    // One message per button: the flag is never cleared here, so later failures, even at another
    // link, stay silent.
    if (!warned_chain_) {
      engine::log_errorf("SilencerButtonInstance on '{}': {}; the silencer is not toggled", object().name(), broken);
    }
    warned_chain_ = true;
    return;
  }
  CurrentWeaponBehaviorComponent = weapon;
  weapon->ChangeGunsState();
}

void GrenadeButtonInstance::describe(engine::TypeInfo<GrenadeButtonInstance>& t) {
  read_only_field(
      t, "GrenadeButtonInstanceComponent",
      [](const GrenadeButtonInstance&) {
        return engine::Ref<GrenadeButtonInstance>(GrenadeButtonInstanceComponent.get());
      },
      "the class-wide slot of the scene's grenade button, claimed on creation");
}

void GrenadeButtonInstance::on_create() {
  GrenadeButtonInstanceComponent.claim_if_empty(this);
  WeaponButtons::grenade.claim_if_empty(this);  // for the weapon manager
}

}  // namespace game
