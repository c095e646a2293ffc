/*
 * Shows and hides a locked message as the player enters and leaves a trigger volume. Entering
 * relies on the text's group found by on_enable to single out the message; leaving only switches
 * off this barrier's own image and text, and turns no sibling message back on.
 */
#include "game/world/on_trigger_locked.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/common/message_groups.h"
#include "game/common/pick_up_message.h"

namespace game {

void OnTriggerLocked::describe(engine::TypeInfo<OnTriggerLocked>& t) {
  t.field("LockedImage", &OnTriggerLocked::LockedImage)
      .field("LockedText", &OnTriggerLocked::LockedText)
      .field("LockedTextParentObject", &OnTriggerLocked::LockedTextParentObject)
      .field("ItemSoundAudioSource", &OnTriggerLocked::ItemSoundAudioSource);
  t.op("DisableChildren", &OnTriggerLocked::DisableChildren);
}

void OnTriggerLocked::on_enable() {
  if (LockedText) LockedTextParentObject = parent_object_of(LockedText.get());
}

void OnTriggerLocked::DisableChildren() {
  keep_only_child_active(LockedTextParentObject.get(), LockedText.get());
}

void OnTriggerLocked::on_trigger_enter(engine::Collider& other) {
  if (!other.object().compare_tag(kPlayerTag)) return;
  if (LockedImage) LockedImage->set_active(true);
  // Needs only the text, unlike the locked reaction in ItemInteract, so the group passed here may
  // be null.
  if (LockedText) show_exclusively(*LockedText, LockedTextParentObject.get());
  if (ItemSoundAudioSource) ItemSoundAudioSource->play();
}

void OnTriggerLocked::on_trigger_exit(engine::Collider& other) {
  // Without this test, a thrown object leaving the volume would hide the message while the player
  // is still inside.
  if (!other.object().compare_tag(kPlayerTag)) return;
  if (LockedImage) LockedImage->set_active(false);
  if (LockedText) LockedText->set_active(false);
}

}  // namespace game
