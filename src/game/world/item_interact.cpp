/*
 * Handles the use of an item: PickUpItem tests IsLocked and either hands over to locked_reaction
 * or works through a row of optional references, skipping those that are unset. Both paths depend
 * on the group objects that on_enable derives from the text and voice references, because the
 * group is what lets one text or voice be singled out among its siblings. The texts are hidden
 * later by two routines that run on their own after the use has returned. Items can be chained,
 * since one item's use clears the IsLocked flag of another.
 */
#include "game/world/item_interact.h"

#include "engine/core/scene_object.h"
#include "game/common/message_groups.h"
#include "game/common/pick_up_message.h"

namespace game {

namespace {
constexpr float kUsedTextSeconds = 3.0f;  // fixed, whatever LockedTextTime says

void set_active_if(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (engine::SceneObject* obj = o.get()) obj->set_active(active);
}
}  // namespace

void ItemInteract::describe(engine::TypeInfo<ItemInteract>& t) {
  t.field("TargetToUnlock", &ItemInteract::TargetToUnlock)
      .field("TriggerLocked", &ItemInteract::TriggerLocked)
      .field("ItemImage", &ItemInteract::ItemImage)
      .field("UsedItemImage", &ItemInteract::UsedItemImage)
      .field("AnimatorToEnable", &ItemInteract::AnimatorToEnable)
      .field("InteractOnce", &ItemInteract::InteractOnce)
      .field("IsLocked", &ItemInteract::IsLocked)
      .field("ItemInteractToUnlock", &ItemInteract::ItemInteractToUnlock)
      .field("ItemSoundAudioSource", &ItemInteract::ItemSoundAudioSource)
      .field("LockedSoundAudioSource", &ItemInteract::LockedSoundAudioSource)
      .field("VoiceOverLockedAudioSource", &ItemInteract::VoiceOverLockedAudioSource)
      .field("LockedText", &ItemInteract::LockedText)
      .field("LockedTextParentObject", &ItemInteract::LockedTextParentObject)
      .field("LockedImage", &ItemInteract::LockedImage)
      .field("LockedTextTime", &ItemInteract::LockedTextTime)
      .field("textObject", &ItemInteract::textObject)
      .field("TextParentObject", &ItemInteract::TextParentObject)
      .field("AudioParentObject", &ItemInteract::AudioParentObject)
      .field("VoiceOverUsedItemAudioSource", &ItemInteract::VoiceOverUsedItemAudioSource)
      .field("OnInteract", &ItemInteract::OnInteract);
  t.op("PickUpItem", &ItemInteract::PickUpItem)
      .op("UnlockItem", &ItemInteract::UnlockItem)
      .op("DisableChildren", &ItemInteract::DisableChildren)
      .op("DisableTextObject", &ItemInteract::DisableTextObject)
      .op("DisableAudios", &ItemInteract::DisableAudios);
}

// Each group is looked up again on every enable and replaces the value set in the field; a group
// whose text or voice reference is unset keeps its field value.
void ItemInteract::on_enable() {
  // A referenced object at the root leaves its group empty.
  if (LockedText) LockedTextParentObject = parent_object_of(LockedText.get());
  if (textObject) TextParentObject = parent_object_of(textObject.get());
  if (VoiceOverUsedItemAudioSource) {
    AudioParentObject = parent_object_of(&VoiceOverUsedItemAudioSource->object());
  }
}

void ItemInteract::PickUpItem() {
  if (IsLocked) {
    locked_reaction();
    return;
  }
  // Only the tag changes here. It is set before the target's tag, so an item that names itself as
  // TargetToUnlock ends up usable again.
  if (InteractOnce) object().set_tag(std::string(kUntaggedTag));
  if (TargetToUnlock) TargetToUnlock->set_tag(std::string(kUsableTag));
  set_active_if(ItemImage, true);
  set_active_if(UsedItemImage, false);
  if (AnimatorToEnable) AnimatorToEnable->set_enabled(true);
  set_active_if(TriggerLocked, false);
  if (ItemSoundAudioSource) ItemSoundAudioSource->play();
  // Both are needed: a text object at the root has no group and is not shown at all by a use.
  if (textObject && TextParentObject) {
    textObject->set_active(true);
    // Every use starts its own 3 s wait and none is cancelled: with uses at 0 s and 2 s, the first
    // wait hides the text at 3 s, one second after the second use.
    start_routine(TextDisable(), "TextDisable");
    DisableTextObject();
  }
  if (VoiceOverUsedItemAudioSource) play_alone_in_group(*VoiceOverUsedItemAudioSource, AudioParentObject.get());
  // Clears the other item's flag directly and leaves its tag alone; making that item usable as
  // well is the job of TargetToUnlock.
  if (ItemInteractToUnlock) ItemInteractToUnlock->IsLocked = false;
  // Comes last, so listeners find the tags, images and locks above already changed.
  OnInteract.invoke();
}

void ItemInteract::locked_reaction() {
  // A locked text without a group is skipped, but the sounds, the image and the wait below still
  // run.
  if (LockedText && LockedTextParentObject) show_exclusively(*LockedText, LockedTextParentObject.get());
  if (LockedSoundAudioSource) LockedSoundAudioSource->play();
  if (VoiceOverLockedAudioSource) VoiceOverLockedAudioSource->play();
  set_active_if(LockedImage, true);
  // Each locked use starts its own wait; the first to end hides the text and image.
  start_routine(WaitForSec(), "WaitForSec");
}

void ItemInteract::DisableChildren() { keep_only_child_active(LockedTextParentObject.get(), LockedText.get()); }

void ItemInteract::DisableTextObject() { keep_only_child_active(TextParentObject.get(), textObject.get()); }

// PickUpItem does not come through here, as it uses play_alone_in_group; this is the entry
// registered in describe for outside callers.
void ItemInteract::DisableAudios() {
  stop_other_voices(AudioParentObject.get(), VoiceOverUsedItemAudioSource.get());
}

// Hides the text and image without looking at IsLocked, so they also go away on time when the item
// is unlocked during the wait.
engine::Routine ItemInteract::WaitForSec() {
  co_await engine::wait_seconds(float(LockedTextTime));
  set_active_if(LockedText, false);
  set_active_if(LockedImage, false);
}

engine::Routine ItemInteract::TextDisable() {
  co_await engine::wait_seconds(kUsedTextSeconds);
  set_active_if(textObject, false);
}

}  // namespace game
