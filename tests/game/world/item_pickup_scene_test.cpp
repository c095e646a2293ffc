// ItemPickup: the item vanishes and the rest of the pick-up still runs, in order, with
// OnPickup last; the sprite needs both the sprite and the inventory image; and the pick-up
// runs again when an event list sends the message once more.
#include <gtest/gtest.h>

#include "engine/core/message.h"
#include "engine/ui/image.h"
#include "game/world/item_pickup.h"
#include "platform/effects/outline.h"
#include "world_test_support.h"

using namespace world_test;
using game::CounterManager;
using game::ItemInteract;
using game::ItemPickup;

namespace {

// Picks up an item whose references are all filled, then the same item with parts missing, and
// checks each effect on the objects around it. Key starts those objects in the state opposite to
// the expected result: slot hidden, lock closed, count 0, outline off. A pick-up runs through
// within the call, so no test here needs a frame.
struct Key {
  Rig r;
  SceneObject& slot = r.make("Inventory slot");
  Image& slot_image = slot.add_component<Image>();
  SceneObject& next = r.make("Drawer");
  SceneObject& barrier = r.make("Locked trigger");
  ItemInteract& drawer_lock = r.make("Drawer lock").add_component<ItemInteract>();
  CounterManager& counter = r.make("Keys found").add_component<CounterManager>();
  platform::Outline& outline = r.make("Exit door").add_component<platform::Outline>();
  AudioSource& jingle = r.voice("Jingle");
  SceneObject& item = r.make("Key");
  ItemPickup& pickup = item.add_component<ItemPickup>();
  // Shared with the pickup, so the test can check that the slot image received this very sprite.
  std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>(Sprite{"ui/key.png", 64, 64});

  Key() {
    slot.set_active(false);
    drawer_lock.IsLocked = true;
    counter.Counter = 0;
    // Far above the counts of 1 and 2 reached here, so the counter stays below its target.
    counter.TargetCounter = 99;
    outline.set_enabled(false);
    pickup.TargetToUnlock = &next;
    pickup.TriggerLocked = &barrier;
    pickup.ItemImage = &slot;
    pickup.ItemSprite = sprite;
    pickup.ItemInteractToUnlock = &drawer_lock;
    pickup.CounterManagerToIncrease = &counter;
    pickup.OutlineToEnable = &outline;
    pickup.ItemSoundAudioSource = &jingle;
  }
};

}  // namespace

TEST(ItemPickup, TheItemVanishesAndThePickUpRunsToOnPickup) {
  Key k;
  bool everything_before_event = false;
  // Reads the state while the event runs. The flag also stays false if the event does not fire, so
  // one check covers both the call and its place in the order.
  k.pickup.OnPickup.add_listener([&] {
    everything_before_event = !k.item.active_self() && k.counter.Counter == 1 && k.outline.enabled();
  });
  send_message(k.item, "PickUpItem", Ref<SceneObject>());
  EXPECT_FALSE(k.item.active_self());
  EXPECT_EQ(k.next.tag(), "Usable");
  EXPECT_TRUE(k.slot.active_self());
  // The image field starts empty and is filled by the pick-up, from the Image component on the
  // ItemImage object.
  EXPECT_EQ(k.pickup.image.get(), &k.slot_image);
  EXPECT_EQ(k.slot_image.sprite, k.sprite);
  EXPECT_FALSE(k.barrier.active_self());
  EXPECT_TRUE(k.jingle.playing());
  EXPECT_FALSE(k.drawer_lock.IsLocked);
  EXPECT_EQ(k.counter.Counter, 1);
  EXPECT_TRUE(k.outline.enabled());
  EXPECT_TRUE(everything_before_event);
}

// Each block builds its own Key and removes one condition: the slot, the sprite, or the Image on
// the slot.
TEST(ItemPickup, TheSpriteNeedsBothTheSpriteAndAnImageOnTheInventorySlot) {
  {
    Key k;
    k.pickup.ItemImage = nullptr;
    k.pickup.PickUpItem();
    EXPECT_FALSE(k.pickup.image);
    EXPECT_EQ(k.slot_image.sprite, nullptr);
  }
  {
    Key k;
    k.pickup.ItemSprite = nullptr;
    k.pickup.PickUpItem();
    EXPECT_FALSE(k.pickup.image);  // not even looked up
    // Showing the slot does not depend on the sprite.
    EXPECT_TRUE(k.slot.active_self());
  }
  {
    Key k;
    SceneObject& bare_slot = k.r.make("Slot without an image");
    k.pickup.ItemImage = &bare_slot;
    k.pickup.PickUpItem();
    EXPECT_FALSE(k.pickup.image);
    EXPECT_EQ(k.counter.Counter, 1);  // the rest went on
  }
}

TEST(ItemPickup, AnEventListCanRunThePickUpAgain) {
  Key k;
  k.pickup.PickUpItem();
  // Cleared by hand, so the tag checked below must come from the second run; the count of 2 shows
  // that nothing limits the pick-up to one run.
  k.next.set_tag("Untagged");
  send_message(k.item, "PickUpItem", Ref<SceneObject>());  // the object is inactive: it still answers
  EXPECT_EQ(k.counter.Counter, 2);
  EXPECT_EQ(k.next.tag(), "Usable");
}
