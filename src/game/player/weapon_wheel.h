#pragma once
// The on-screen weapon wheel: its icons sit on a circle, a press publishes the icon's index
// for 0.1 s in GunIndex (the kit's weapon manager reads it every frame and selects wheel
// weapon i, the kit's weapon i + 15) and closes the wheel. The wheel opens and closes from a
// scene button (DisableAllChildren) and from the touch-controls key J.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance_slot.h"
#include "engine/core/type_registry.h"
#include "game/kit/weapon_controls.h"

namespace engine {
class Button;
}

namespace game {

class WeaponWheel : public WeaponSelector {
  GAME_COMPONENT(WeaponWheel)

 public:
  static void describe(engine::TypeInfo<WeaponWheel>& t);

  // The scene's wheel: the first one created claims it.
  static inline engine::InstanceSlot<WeaponWheel> WeaponWheelComponent;

  std::vector<engine::Ref<engine::Button>> weaponIcons;  // icon i stands for wheel weapon i
  float wheelRadius = 100;  // radius of the icon circle, UI units
  bool Toggle = false;      // the wheel is open
  int32_t GunIndex = -1;    // icon pressed in the last 0.1 s; -1 when none

  int32_t picked_icon() const override { return GunIndex; }
  const std::vector<engine::Ref<engine::Button>>& icons() const override { return weaponIcons; }

  void OnButtonPressed(int32_t index);
  // Flips Toggle and applies it: opens as well as closes the wheel.
  void DisableAllChildren();
  void UpdateAllChildren();

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  engine::Routine ReturnGunindex();
  bool key_j_released() const;
};

}  // namespace game
