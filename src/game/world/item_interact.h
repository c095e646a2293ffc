#pragma once
// ItemInteract: an object the player uses. Unlocked, a use makes the next object usable,
// swaps item images, wakes an animator, retires a locked barrier, plays its sound and voice
// line with a text, unlocks another item and invokes OnInteract. Locked, a use only shows
// the locked text and image for a few seconds and plays the locked sounds.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"

namespace game {

class ItemInteract final : public engine::Component {
  GAME_COMPONENT(ItemInteract)

 public:
  static void describe(engine::TypeInfo<ItemInteract>& t);

  engine::Ref<engine::SceneObject> TargetToUnlock;   // tagged "Usable" by a use
  engine::Ref<engine::SceneObject> TriggerLocked;    // a locked barrier, deactivated by a use
  engine::Ref<engine::SceneObject> ItemImage;        // shown by a use
  engine::Ref<engine::SceneObject> UsedItemImage;    // hidden by a use
  engine::Ref<engine::Animator> AnimatorToEnable;    // enabled by a use
  bool InteractOnce = true;   // a use retags this object "Untagged" (a message still uses it again)
  bool IsLocked = false;      // while set, a use only plays the locked reaction
  engine::Ref<ItemInteract> ItemInteractToUnlock;    // unlocked by a use
  engine::Ref<engine::AudioSource> ItemSoundAudioSource;
  engine::Ref<engine::AudioSource> LockedSoundAudioSource;
  engine::Ref<engine::AudioSource> VoiceOverLockedAudioSource;
  engine::Ref<engine::SceneObject> LockedText;
  engine::Ref<engine::SceneObject> LockedTextParentObject;  // LockedText's group; found when enabled
  engine::Ref<engine::SceneObject> LockedImage;
  int32_t LockedTextTime = 2;  // seconds the locked text and image stay [Limit: <= 0 hides them next frame]
  engine::Ref<engine::SceneObject> textObject;        // shown by a use, for 3 s
  engine::Ref<engine::SceneObject> TextParentObject;  // textObject's group; found when enabled
  engine::Ref<engine::SceneObject> AudioParentObject; // the voice line's group; found when enabled
  engine::Ref<engine::AudioSource> VoiceOverUsedItemAudioSource;
  engine::EventList OnInteract;  // invoked at the end of every unlocked use

  // Answers the pick-up message.
  void PickUpItem();
  void UnlockItem() { IsLocked = false; }
  // Leave LockedText, textObject or the voice line the only one shown or heard in its group.
  void DisableChildren();
  void DisableTextObject();
  void DisableAudios();

 protected:
  void on_enable() override;

 private:
  void locked_reaction();
  engine::Routine WaitForSec();
  engine::Routine TextDisable();
};

}  // namespace game
