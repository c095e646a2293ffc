/*
 * Lays the weapon icons out on a circle, turns a click into a short-lived icon index and shows or
 * hides the wheel. Opening and closing both flip Toggle and then call UpdateAllChildren, which
 * passes it on to the child objects. The wheel's own object is left alone, so hiding the icons
 * does not switch off the key check in on_frame. A pick is read by polling: OnButtonPressed sets
 * GunIndex and ReturnGunindex puts it back to -1.
 */
#include "game/player/weapon_wheel.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/common/read_only_field.h"
#include "platform/touch/touch_controls.h"

namespace game {

void WeaponWheel::describe(engine::TypeInfo<WeaponWheel>& t) {
  read_only_field(
      t, "WeaponWheelComponent", [](const WeaponWheel&) { return engine::Ref<WeaponWheel>(WeaponWheelComponent.get()); },
      "the class-wide slot of the scene's wheel, claimed on creation");
  t.field("weaponIcons", &WeaponWheel::weaponIcons)
      .field("wheelRadius", &WeaponWheel::wheelRadius)
      .field("Toggle", &WeaponWheel::Toggle)
      .field("GunIndex", &WeaponWheel::GunIndex);
  t.op("OnButtonPressed", &WeaponWheel::OnButtonPressed)
      .op("DisableAllChildren", &WeaponWheel::DisableAllChildren)
      .op("UpdateAllChildren", &WeaponWheel::UpdateAllChildren);
}

void WeaponWheel::on_create() {
  WeaponWheelComponent.claim_if_empty(this);
  current.claim_if_empty(this);  // the weapon manager's view of the same wheel
}

// An icon that is left out still counts in n and the others keep their index, so its place on the
// circle stays empty and no other icon changes its angle or its weapon.
void WeaponWheel::on_start() {
  const int32_t n = int32_t(std::ssize(weaponIcons));
  for (int32_t i = 0; i < n; ++i) {
    engine::Button* icon = weaponIcons[size_t(i)].get();
    if (!icon) {
      engine::log_errorf("WeaponWheel on '{}': icon {} is missing; it is left out", object().name(), i);
      continue;
    }
    engine::SceneObject& o = icon->object();
    auto* rect = o.get_component<engine::RectTransform>();
    if (!o.get_component<engine::Image>() || !rect) {
      engine::log_errorf("WeaponWheel on '{}': icon {} ('{}') has no image to place; it is left out",
                         object().name(), i, o.name());
      continue;
    }
    // Icon 0 to the right of the centre, the others counter-clockwise at equal steps.
    const float a = (360.0f / float(n)) * float(i) * engine::kDeg2Rad;
    // With 4 icons and a radius of 100, icon 1 sits at 90 degrees and lands at (0, 100), icon 2 at
    // (-100, 0).
    rect->anchored_position = {std::cos(a) * wheelRadius, std::sin(a) * wheelRadius};
    icon->on_click.add_listener([wheel = engine::Ref<WeaponWheel>(this), i] {
      if (WeaponWheel* w = wheel.get()) w->OnButtonPressed(i);
    });
  }
  // Brings the children into line with the initial Toggle; with its default of false the wheel
  // starts closed.
  UpdateAllChildren();
}

void WeaponWheel::on_frame() {
  if (key_j_released()) {
    Toggle = !Toggle;
    UpdateAllChildren();
  }
}

void WeaponWheel::OnButtonPressed(int32_t index) {
  GunIndex = index;
  Toggle = !Toggle;
  UpdateAllChildren();
  start_routine(ReturnGunindex(), "ReturnGunindex");
}

engine::Routine WeaponWheel::ReturnGunindex() {
  // Long enough for a reader that looks once a frame to see the pick: at 60 frames a second the
  // index stands for about 6 frames.
  co_await engine::wait_seconds(0.1f);
  GunIndex = -1;
}

void WeaponWheel::DisableAllChildren() {
  Toggle = !Toggle;
  UpdateAllChildren();
}

void WeaponWheel::UpdateAllChildren() {
  // A copy: activating a child may run code that changes the hierarchy.
  const std::vector<engine::Transform*> children = transform().children();
  for (engine::Transform* child : children) child->object().set_active(Toggle);
}

bool WeaponWheel::key_j_released() const {
  // The touch-controls kit answers this (its on-screen J key, or J on a keyboard); a world
  // without the kit never reports it.
  return platform::touch_key_released(world(), 'J');
}

}  // namespace game
