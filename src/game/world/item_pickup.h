#pragma once
// ItemPickup: an item the player picks up into the on-screen inventory. The item vanishes
// from the level, its inventory image shows (with its sprite), the next object becomes
// usable, a locked barrier is retired, another item is unlocked, a counter goes up, an
// outline is switched on, and OnPickup is invoked last.
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/world/counter_manager.h"
#include "game/world/item_interact.h"
#include "platform/effects/outline.h"

namespace game {

class ItemPickup final : public engine::Component {
  GAME_COMPONENT(ItemPickup)

 public:
  static void describe(engine::TypeInfo<ItemPickup>& t);

  engine::Ref<engine::SceneObject> TargetToUnlock;  // tagged "Usable" on pick-up
  engine::Ref<engine::SceneObject> TriggerLocked;   // a locked barrier, deactivated on pick-up
  engine::Ref<engine::SceneObject> ItemImage;       // the inventory slot, shown on pick-up
  std::shared_ptr<engine::Sprite> ItemSprite;       // shown in ItemImage's image, when both are set
  engine::Ref<ItemInteract> ItemInteractToUnlock;   // unlocked on pick-up
  engine::Ref<engine::Image> image;                 // ItemImage's image element, found on pick-up
  engine::Ref<CounterManager> CounterManagerToIncrease;  // raised by one on pick-up
  engine::Ref<platform::Outline> OutlineToEnable;   // enabled on pick-up
  engine::Ref<engine::AudioSource> ItemSoundAudioSource;
  engine::EventList OnPickup;  // invoked last on every pick-up

  // Answers the pick-up message. It runs again whenever the message comes (from an event
  // list, say), even though the item's object is inactive by then.
  void PickUpItem();
};

}  // namespace game
