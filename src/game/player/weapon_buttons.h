#pragma once
// The two weapon buttons of the touch screen. The silencer button toggles the silencer of the
// weapon in hand; the grenade button is only marked, so that the kit's weapon manager can
// find it (and show it while grenades are left). Each registers in its slot on creation.
#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"
#include "game/kit/weapon_controls.h"

namespace engine {
class Button;
}

namespace game {

class Weapon;

class SilencerButtonInstance : public engine::Component {
  GAME_COMPONENT(SilencerButtonInstance)

 public:
  static void describe(engine::TypeInfo<SilencerButtonInstance>& t);

  static inline engine::InstanceSlot<SilencerButtonInstance> SilencerButtonInstanceComponent;

  engine::Ref<engine::Button> Button;                  // on this object, taken before the first frame
  engine::Ref<Weapon> CurrentWeaponBehaviorComponent;  // the weapon last toggled

  // What a click does: the weapon in hand has its silencer flipped.
  void ToggleSilencer();

 protected:
  void on_create() override;
  void on_start() override;

 private:
  bool warned_chain_ = false;
};

class GrenadeButtonInstance : public engine::Component {
  GAME_COMPONENT(GrenadeButtonInstance)

 public:
  static void describe(engine::TypeInfo<GrenadeButtonInstance>& t);

  static inline engine::InstanceSlot<GrenadeButtonInstance> GrenadeButtonInstanceComponent;

 protected:
  void on_create() override;
};

}  // namespace game
