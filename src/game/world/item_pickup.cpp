/*
 * Carries out a pick-up in a single pass: PickUpItem takes the item out of the level, then updates
 * the objects it refers to, skipping unset references. Nothing records that the item was taken, so
 * a second call raises the counter a second time.
 */
#include "game/world/item_pickup.h"

#include "engine/core/scene_object.h"
#include "game/common/pick_up_message.h"

namespace game {

void ItemPickup::describe(engine::TypeInfo<ItemPickup>& t) {
  t.field("TargetToUnlock", &ItemPickup::TargetToUnlock)
      .field("TriggerLocked", &ItemPickup::TriggerLocked)
      .field("ItemImage", &ItemPickup::ItemImage)
      .field("ItemSprite", &ItemPickup::ItemSprite)
      .field("ItemInteractToUnlock", &ItemPickup::ItemInteractToUnlock)
      .field("image", &ItemPickup::image)
      .field("CounterManagerToIncrease", &ItemPickup::CounterManagerToIncrease)
      .field("OutlineToEnable", &ItemPickup::OutlineToEnable)
      .field("ItemSoundAudioSource", &ItemPickup::ItemSoundAudioSource)
      .field("OnPickup", &ItemPickup::OnPickup);
  t.op("PickUpItem", &ItemPickup::PickUpItem);
}

void ItemPickup::PickUpItem() {
  // The item leaves the level; the rest of the pick-up still runs.
  object().set_active(false);
  if (TargetToUnlock) TargetToUnlock->set_tag(std::string(kUsableTag));
  if (ItemImage) ItemImage->set_active(true);
  if (ItemSprite && ItemImage) {
    // Looked up on each pick-up that has a sprite, replacing any image set in the field. If
    // ItemImage has no Image component, the slot still shows but its sprite is left alone.
    image = ItemImage->get_component<engine::Image>();
    if (image) image->sprite = ItemSprite;
  }
  if (TriggerLocked) TriggerLocked->set_active(false);
  if (ItemSoundAudioSource) ItemSoundAudioSource->play();
  if (ItemInteractToUnlock) ItemInteractToUnlock->IsLocked = false;
  // Changes the count and its text only; the counter's own frame check decides whether the target
  // is reached.
  if (CounterManagerToIncrease) CounterManagerToIncrease->IncreaseCounter();
  if (OutlineToEnable) OutlineToEnable->set_enabled(true);
  OnPickup.invoke();
}

}  // namespace game
