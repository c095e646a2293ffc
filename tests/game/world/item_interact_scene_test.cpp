// ItemInteract: the locked reaction and its timing, the unlocked use step by step, the fixed
// 3 s text, InteractOnce only retagging, the groups found when enabled, and bare objects.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/message.h"
#include "game/world/item_interact.h"
#include "world_test_support.h"

using namespace world_test;
using game::ItemInteract;

namespace {

// A usable object with everything wired the way a level wires a locked cabinet.
struct Cabinet {
  Rig r;
  SceneObject& hud = r.make("HUD");
  // This group holds three texts, so showing one of them can be seen to hide its siblings.
  SceneObject& messages = r.make("Messages", &hud);
  SceneObject& locked_text = r.make("Locked text", &messages);
  SceneObject& other_message = r.make("Other message", &messages);
  SceneObject& used_text = r.make("Used text", &messages);
  SceneObject& locked_image = r.make("Locked image", &hud);
  SceneObject& item_image = r.make("Item image", &hud);
  SceneObject& used_item_image = r.make("Used item image", &hud);
  // Only the used voice and the older one share this group; the locked voice is a root object
  // outside it.
  SceneObject& voices = r.make("Voices");
  AudioSource& used_voice = r.voice("Used voice", &voices);
  AudioSource& older_voice = r.voice("Older voice", &voices);
  AudioSource& locked_voice = r.voice("Locked voice");
  AudioSource& locked_sound = r.voice("Locked sound");
  AudioSource& item_sound = r.voice("Item sound");
  SceneObject& next = r.make("Next");
  SceneObject& barrier = r.make("Barrier");
  Animator& animator = r.make("Drawer").add_component<Animator>();
  SceneObject& other_item = r.make("Other item");
  ItemInteract& other = other_item.add_component<ItemInteract>();
  SceneObject& object = r.make("Cabinet");
  // A pointer, not a reference, because the component is attached in the constructor body, once
  // the objects it refers to are prepared.
  ItemInteract* item = nullptr;
  int interacts = 0;

  Cabinet() {
    object.set_tag("Usable");
    // The animator starts disabled, the other item locked and the texts and images to be shown
    // hidden, so each change a use makes is visible.
    animator.set_enabled(false);
    other.IsLocked = true;
    for (SceneObject* o : {&locked_text, &used_text, &locked_image, &item_image}) o->set_active(false);
    // The callback fills the references before the component looks up its groups. Set after
    // attach, the texts and voices would come too late for that look-up, and the group fields
    // would stay empty.
    item = &r.attach<ItemInteract>(object, [&](ItemInteract& c) {
      c.TargetToUnlock = &next;
      c.TriggerLocked = &barrier;
      c.ItemImage = &item_image;
      c.UsedItemImage = &used_item_image;
      c.AnimatorToEnable = &animator;
      c.ItemInteractToUnlock = &other;
      c.ItemSoundAudioSource = &item_sound;
      c.LockedSoundAudioSource = &locked_sound;
      c.VoiceOverLockedAudioSource = &locked_voice;
      c.LockedText = &locked_text;
      c.LockedImage = &locked_image;
      c.textObject = &used_text;
      c.VoiceOverUsedItemAudioSource = &used_voice;
      c.IsLocked = true;
    });
    item->OnInteract.add_listener([this] { ++interacts; });
  }
  // The message goes straight to the object without a tag test, so a use also runs when the object
  // is untagged.
  void use() { send_message(object, "PickUpItem", Ref<SceneObject>()); }
};

}  // namespace

// A group is the parent of the referenced text or voice: both texts lie under Messages and the
// used voice under Voices. A root object has no parent, so its group field ends up empty.
TEST(ItemInteract, TheGroupsAreFoundWhenEnabledAndARootLeavesItsGroupEmpty) {
  Cabinet c;
  EXPECT_EQ(c.item->LockedTextParentObject.get(), &c.messages);
  EXPECT_EQ(c.item->TextParentObject.get(), &c.messages);
  EXPECT_EQ(c.item->AudioParentObject.get(), &c.voices);

  Rig r;
  SceneObject& text = r.make("Root text");
  AudioSource& voice = r.voice("Root voice");
  ItemInteract& i = r.attach<ItemInteract>(r.make("Item"), [&](ItemInteract& x) {
    x.textObject = &text;
    x.VoiceOverUsedItemAudioSource = &voice;
    x.TextParentObject = &text;  // overwritten by the look-up
  });
  EXPECT_FALSE(i.TextParentObject);
  EXPECT_FALSE(i.AudioParentObject);
  text.set_active(false);
  // The voice does not depend on its group in the same way: without one it still plays, while the
  // text stays hidden.
  i.PickUpItem();  // a text without a group is not shown
  EXPECT_FALSE(text.active_self());
  EXPECT_TRUE(voice.playing());
}

TEST(ItemInteract, ALockedUseShowsTheLockedReactionForLockedTextTimeAndNothingElse) {
  Cabinet c;
  c.use();
  EXPECT_TRUE(c.locked_text.active_self());
  // This object was active before the use, so the locked reaction itself must have hidden it.
  EXPECT_FALSE(c.other_message.active_self());  // alone in its group
  EXPECT_TRUE(c.locked_image.active_self());
  EXPECT_TRUE(c.locked_sound.playing());
  EXPECT_TRUE(c.locked_voice.playing());
  // Nothing of an unlocked use happened.
  EXPECT_EQ(c.interacts, 0);
  EXPECT_EQ(c.object.tag(), "Usable");
  EXPECT_EQ(c.next.tag(), "Untagged");
  EXPECT_TRUE(c.barrier.active_self());
  EXPECT_FALSE(c.item_image.active_self());
  EXPECT_FALSE(c.animator.enabled());
  EXPECT_FALSE(c.item_sound.playing());
  EXPECT_TRUE(c.other.IsLocked);

  // The use came at time 0 and LockedTextTime is at its default, so the text goes at exactly 2.0;
  // the image is gone by the same moment.
  EXPECT_DOUBLE_EQ(c.r.time_hidden(c.locked_text), 2.0);
  EXPECT_FALSE(c.locked_image.active_self());
}

// Each locked use starts its own wait, and a later use neither cancels nor extends an earlier one.
// The waits end at 0 + 2 = 2 s and 1 + 2 = 3 s, so the second message is visible for one second
// only.
TEST(ItemInteract, TwoLockedUsesASecondApartHideTwoSecondsAfterTheFirst) {
  Cabinet c;
  c.use();
  c.r.tw.run_until(1.0);
  c.use();
  EXPECT_DOUBLE_EQ(c.r.time_hidden(c.locked_text), 2.0);
  EXPECT_FALSE(c.locked_image.active_self());
  // The second wait, still running, hides them again at 3 s after a re-show.
  c.locked_image.set_active(true);
  EXPECT_DOUBLE_EQ(c.r.time_hidden(c.locked_image), 3.0);
}

TEST(ItemInteract, AfterUnlockItemAUseRunsTheWholeSequence) {
  Cabinet c;
  c.item->LockedTextTime = 10;  // the used text keeps its own 3 s
  // Playing beforehand, so that its silence after the use shows that the rest of the voice group
  // was stopped.
  c.older_voice.play();
  c.item->UnlockItem();
  // Records the state at the moment the event runs; checking the other item's lock only after the
  // use could not show the order.
  bool unlocked_before_event = false;
  c.item->OnInteract.add_listener([&] { unlocked_before_event = !c.other.IsLocked; });
  c.use();
  // InteractOnce is left at its default here, which takes the object out of use.
  EXPECT_EQ(c.object.tag(), "Untagged");
  EXPECT_EQ(c.next.tag(), "Usable");
  EXPECT_TRUE(c.item_image.active_self());
  EXPECT_FALSE(c.used_item_image.active_self());
  EXPECT_TRUE(c.animator.enabled());
  EXPECT_FALSE(c.barrier.active_self());
  EXPECT_TRUE(c.item_sound.playing());
  EXPECT_TRUE(c.used_text.active_self());
  EXPECT_FALSE(c.other_message.active_self());
  EXPECT_TRUE(c.used_voice.playing());
  EXPECT_FALSE(c.older_voice.playing());
  EXPECT_FALSE(c.other.IsLocked);
  EXPECT_EQ(c.interacts, 1);
  EXPECT_TRUE(unlocked_before_event);  // OnInteract comes last
  EXPECT_FALSE(c.locked_sound.playing());
  // If the used text shared the locked wait, this would read 10.0.
  EXPECT_DOUBLE_EQ(c.r.time_hidden(c.used_text), 3.0);
}

TEST(ItemInteract, InteractOnceOnlyRetagsAndEveryMessageRepeatsTheUse) {
  struct Case {
    bool interact_once;
    const char* tag_after;
  };
  for (const Case& k : {Case{true, "Untagged"}, Case{false, "Usable"}}) {
    SCOPED_TRACE(k.interact_once);
    Cabinet c;
    c.item->IsLocked = false;
    c.item->InteractOnce = k.interact_once;
    c.use();
    EXPECT_EQ(c.object.tag(), k.tag_after);
    // Undoes two effects of the first use, so that the checks below pass only if the second use
    // produces them again.
    c.item_image.set_active(false);
    c.next.set_tag("Untagged");
    c.use();  // from a trigger or an event list: runs again
    EXPECT_EQ(c.interacts, 2);
    EXPECT_TRUE(c.item_image.active_self());
    EXPECT_EQ(c.next.tag(), "Usable");
  }
}

TEST(ItemInteract, ABareItemSkipsEveryMissingReference) {
  Rig r;
  SceneObject& o = r.make("Bare");
  o.set_tag("Usable");
  ItemInteract& i = o.add_component<ItemInteract>();
  int interacts = 0;
  i.OnInteract.add_listener([&] { ++interacts; });
  i.IsLocked = true;
  i.PickUpItem();
  // Three seconds go past the default wait of 2 s, so the delayed hiding also runs without a text
  // or an image.
  r.tw.run_for(3.0);
  EXPECT_EQ(interacts, 0);
  i.UnlockItem();
  i.PickUpItem();
  // The three group operations are also called directly, with their parent fields empty.
  i.DisableChildren();
  i.DisableTextObject();
  i.DisableAudios();
  EXPECT_EQ(interacts, 1);
  EXPECT_EQ(o.tag(), "Untagged");
  EXPECT_EQ(r.tw.log.count_level(LogLevel::Error), 0);
}
