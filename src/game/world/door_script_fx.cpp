#include "game/world/door_script_fx.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "game/common/pick_up_message.h"

namespace game {

namespace {
constexpr float kLockedTextSeconds = 2.0f;

// A turn of `degrees` about the local vertical axis, with no tilt, converted to radians with
// the factor the doors were tuned with.
engine::Quat yaw_turn(float degrees) {
  const float half = degrees * engine::kDeg2Rad * 0.5f;
  return engine::Quat(std::cos(half), 0.0f, std::sin(half), 0.0f);
}
}  // namespace

void DoorScriptFX::describe(engine::TypeInfo<DoorScriptFX>& t) {
  t.field("open", &DoorScriptFX::open)
      .field("openingTime", &DoorScriptFX::openingTime)
      .field("openOnce", &DoorScriptFX::openOnce)
      .field("doorOpenAngle", &DoorScriptFX::doorOpenAngle)
      .field("doorCloseAngle", &DoorScriptFX::doorCloseAngle)
      .field("DoorSpeed", &DoorScriptFX::DoorSpeed)
      .field("doorSound", &DoorScriptFX::doorSound)
      .field("lockedDoorSound", &DoorScriptFX::lockedDoorSound)
      .field("myAudioSource", &DoorScriptFX::myAudioSource)
      .field("isLocked", &DoorScriptFX::isLocked)
      .field("lockedText", &DoorScriptFX::lockedText);
  t.op("PickUpItem", &DoorScriptFX::PickUpItem)
      .op("ChangeDoorState", &DoorScriptFX::ChangeDoorState)
      .op("UnlockDoor", &DoorScriptFX::UnlockDoor);
}

void DoorScriptFX::ChangeDoorState() {
  if (isLocked) {
    if (myAudioSource) myAudioSource->play_once(lockedDoorSound);
    start_routine(TextActive(), "TextActive");
    return;
  }
  open = !open;
  if (myAudioSource) myAudioSource->play_once(doorSound);
  start_routine(OpeningDoor(), "OpeningDoor");
  if (lockedText) lockedText->set_active(false);
}

engine::Routine DoorScriptFX::TextActive() {
  if (lockedText) lockedText->set_active(true);
  co_await engine::wait_seconds(kLockedTextSeconds);
  if (lockedText) lockedText->set_active(false);
}

engine::Routine DoorScriptFX::OpeningDoor() {
  if (isLocked) co_return;
  // Out of the use action's reach while it swings.
  object().set_tag(std::string(kUntaggedTag));
  co_await engine::wait_seconds(openingTime);
  if (!openOnce) object().set_tag(std::string(kUsableTag));
}

void DoorScriptFX::on_frame() {
  const float angle = open ? doorOpenAngle : doorCloseAngle;
  // The engine's slerp clamps the fraction to [0, 1]: a long frame lands on the target
  // instead of overshooting it.
  const float fraction = DoorSpeed * world().time().delta;
  engine::Transform& t = transform();
  t.set_local_rotation(engine::slerp(t.local_rotation(), yaw_turn(angle), fraction));
}

}  // namespace game
