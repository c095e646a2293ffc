// OnTriggerLocked through a real trigger volume: the player's entering shows the locked image
// and message (alone in its group) with a sound, leaving hides them; other bodies count for
// nothing either way; a retired trigger reacts no more.
#include <gtest/gtest.h>

#include "game/world/on_trigger_locked.h"
#include "world_test_support.h"

using namespace world_test;
using game::OnTriggerLocked;

namespace {

struct LockedGate {
  Rig r;
  SceneObject& hud = r.make("HUD");
  SceneObject& text = r.make("Gate locked", &hud);
  SceneObject& sibling = r.make("Hint", &hud);
  SceneObject& image = r.make("Padlock");
  AudioSource& sound = r.voice("Rattle");
  SceneObject& gate = r.trigger_box("Gate trigger", {0, 0, 0});
  OnTriggerLocked* locked = nullptr;
  SceneObject& player = r.body("Player", "Player", {10, 0, 0});
  SceneObject& npc = r.body("Guard", "Untagged", {-10, 0, 0});

  LockedGate() {
    text.set_active(false);
    image.set_active(false);
    locked = &r.attach<OnTriggerLocked>(gate, [&](OnTriggerLocked& c) {
      c.LockedImage = &image;
      c.LockedText = &text;
      c.ItemSoundAudioSource = &sound;
    });
    r.tw.frame();
  }
  void put(SceneObject& who, float x) {
    who.transform().set_position({x, 0, 0});
    r.tw.frame();
  }
};

}  // namespace

TEST(OnTriggerLocked, ThePlayerSeesTheLockWhileInside) {
  LockedGate g;
  EXPECT_EQ(g.locked->LockedTextParentObject.get(), &g.hud);
  g.put(g.player, 0);
  EXPECT_TRUE(g.image.active_self());
  EXPECT_TRUE(g.text.active_self());
  EXPECT_FALSE(g.sibling.active_self());
  EXPECT_TRUE(g.sound.playing());
  g.r.tw.frames(8);  // no timer: it stays while the player does
  EXPECT_TRUE(g.text.active_self());
  g.put(g.player, 10);
  EXPECT_FALSE(g.image.active_self());
  EXPECT_FALSE(g.text.active_self());
}

TEST(OnTriggerLocked, OnlyThePlayerTagCountsOnEnteringAndOnLeaving) {
  LockedGate g;
  g.put(g.npc, 0);
  EXPECT_FALSE(g.image.active_self());
  EXPECT_FALSE(g.sound.playing());
  g.put(g.player, 0.2f);
  g.put(g.npc, -10);  // the guard leaving does not hide the player's message
  EXPECT_TRUE(g.text.active_self());
  EXPECT_TRUE(g.image.active_self());
}

TEST(OnTriggerLocked, ARetiredTriggerReactsNoMore) {
  LockedGate g;
  g.gate.set_active(false);  // an item retired it
  g.put(g.player, 0);
  EXPECT_FALSE(g.text.active_self());
  EXPECT_FALSE(g.image.active_self());
}

TEST(OnTriggerLocked, WithoutAGroupTheMessageStillShows) {
  Rig r;
  SceneObject& text = r.make("Lone message");
  text.set_active(false);
  SceneObject& gate = r.trigger_box("Gate", {0, 0, 0});
  r.attach<OnTriggerLocked>(gate, [&](OnTriggerLocked& c) { c.LockedText = &text; });
  SceneObject& player = r.body("Player", "Player", {10, 0, 0});
  r.tw.frame();
  player.transform().set_position({0, 0, 0});
  r.tw.frame();
  EXPECT_TRUE(text.active_self());
}
