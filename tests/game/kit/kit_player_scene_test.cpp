// The kit player: the use action, damage and the death routine's order, coming back when hit
// points are given back, healing and the health display, pick-ups, and the death fade's
// reload of the level.
#include <gtest/gtest.h>

#include "engine/core/message.h"
#include "engine/core/type_registry.h"
#include "engine/math/quat.h"
#include "engine/ui/text.h"
#include "game/kit/damage.h"
#include "game/kit/pickups.h"
#include "kit_test_level.h"

namespace kit_test {
namespace {

// Each test builds its own level in code, changes it through simulated input, direct field writes
// or messages, steps the world and then reads the components back. A probe component stands in for
// a usable object: it receives the same "PickUpItem" message as the real pick-ups and records who
// sent it, so a use can be counted. Death is mostly caused by writing hitPoints and stepping a
// frame, because the player notices the new value during its update. Tests that need a scene
// reload build the level through FadeRig, which gives the scene manager a scene on disk to load
// again.
class KitUseProbe : public Component {
  GAME_COMPONENT(KitUseProbe)

 public:
  static void describe(TypeInfo<KitUseProbe>& t) { t.op("PickUpItem", &KitUseProbe::PickUpItem); }
  void PickUpItem(Ref<SceneObject> user) { users.push_back(user.get()); }
  std::vector<SceneObject*> users;
};

// The registry is one instance for the whole process while several tests call this, so the flag
// keeps the probe type from being added twice.
void register_probe() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry::instance().add<KitUseProbe>();
}

// A box at eye height straight ahead of the player, `z` metres from the eye.
KitUseProbe& usable_at(KitLevel& level, const std::string& name, float z, const std::string& tag = "Usable") {
  BoxCollider& b = level.box(name, {0, 1.53f, z}, {1, 1, 0.2f});
  b.object().set_tag(tag);
  return b.object().add_component<KitUseProbe>();
}

TEST(KitPlayerUse, ReachesTheNearestUsableObjectAndOnlyThat) {
  register_probe();
  struct Case {
    const char* name;
    // Distance to the middle of a box 0.2 m deep, so the face the player looks at is 0.1 m nearer:
    // 1.4 m for a value of 1.5.
    float usable_z;
    const char* blocker_tag;  // an object at 1 m in front, or none
    bool trigger;
    bool used;
  };
  for (const Case c : {Case{"usable ahead", 1.5f, nullptr, false, true},
                       Case{"beyond reach", 4.0f, nullptr, false, false},
                       Case{"behind an untagged object", 2.0f, "Untagged", false, false},
                       Case{"a trigger volume", 1.5f, nullptr, true, false}}) {
    SCOPED_TRACE(c.name);
    KitLevel level;
    KitUseProbe& target = usable_at(level, "Target", c.usable_z);
    if (c.trigger) target.get_component<BoxCollider>()->set_trigger(true);
    // The blocker carries a probe too, so the test can tell a use that was stopped from one that
    // went to the wrong object.
    KitUseProbe* blocker = c.blocker_tag ? &usable_at(level, "Blocker", 1.0f, c.blocker_tag) : nullptr;
    level.tw.frames(3);
    level.kit->UseObject();
    EXPECT_EQ(target.users.size(), c.used ? 1u : 0u);
    if (c.used) {
      EXPECT_EQ(target.users.front(), level.player);
    }
    if (blocker) {
      EXPECT_TRUE(blocker->users.empty());
    }
  }
}

TEST(KitPlayerUse, TheUseButtonUsesAndADeadPlayerUsesNothing) {
  register_probe();
  KitLevel level;
  KitUseProbe& target = usable_at(level, "Target", 1.5f);
  BoxCollider& quiet = level.box("NoReceiver", {2, 1.53f, 1.5f}, {1, 1, 0.2f});
  quiet.object().set_tag("Usable");
  level.tw.frames(3);
  // The press spans two frames, one with the key down and one with it up, and must still count as
  // a single use.
  level.input->key_down("e");
  level.tw.frame();
  level.input->key_up("e");
  level.tw.frame();
  EXPECT_EQ(target.users.size(), 1u);

  // With the mouse look running, the rotation set by hand on the next line could be overwritten.
  level.look->set_enabled(false);
  // The box is at x = 2, z = 1.5, and atan(2 / 1.5) is about 53 degrees. The line of sight meets
  // its front face at z = 1.4, x = 1.86, some 2.3 m away and well clear of the first target.
  level.camera->transform().set_rotation(engine::euler(0, 53, 0));  // towards the object without a receiver
  level.kit->UseObject();
  EXPECT_EQ(level.tw.log.count_level(LogLevel::Error), 0);

  // The frame lets the player notice the zero. The camera then turns back to the target that was
  // used before, so an unchanged count is down to the death and not to the aim.
  level.kit->hitPoints = 0;
  level.tw.frame();
  level.camera->transform().set_rotation(engine::euler(0, 0, 0));
  level.kit->UseObject();
  EXPECT_EQ(target.users.size(), 1u);
}

TEST(KitPlayerDeath, RunsOnceInOrderAndLeavesTheTimeScale) {
  KitLevel level;
  level.kit->hitPoints = 10;
  level.tw.frames(2);
  // A value that is neither 0 nor 1 shows up a death that pauses the game as well as one that
  // resets the scale.
  level.tw->time().time_scale = 0.5f;
  int on_die = 0;
  // Both flags start at the opposite of what is expected, so a listener that never runs fails the
  // checks.
  bool moving_during_on_die = false, fading_during_on_die = true;
  // The order can only be seen from inside the event: by the time deal_damage returns, the
  // movement is locked and the fade is running.
  level.kit->OnDie.add_listener([&] {
    ++on_die;
    moving_during_on_die = !level.walker->movementLocked;
    fading_during_on_die = level.fade->fading_out();
  });

  game::DamageInfo hit;
  hit.damage = 9.5f;  // 0.5 left: below 1 is dead
  game::deal_damage(*level.player, hit);
  EXPECT_TRUE(level.kit->dead);
  EXPECT_EQ(on_die, 1);
  EXPECT_TRUE(moving_during_on_die);   // OnDie comes before the movement stops
  EXPECT_FALSE(fading_during_on_die);  // and before the fade starts
  EXPECT_TRUE(level.walker->movementLocked);
  EXPECT_FALSE(level.look->enabled());
  EXPECT_TRUE(level.fade->fading_out());
  EXPECT_FLOAT_EQ(level.tw->time().time_scale, 0.5f);

  // Neither more damage nor a lower value written directly may raise OnDie again while the player
  // is already dead.
  game::deal_damage(*level.player, hit);
  level.kit->hitPoints = -5;
  level.tw.frames(3);
  EXPECT_EQ(on_die, 1);
}

TEST(KitPlayerDeath, ADeadPlayerIgnoresTheControlsButStillFalls) {
  KitLevel level;
  level.tw.frames(3);
  // This key is never released, so the player dies in mid-air with forward input still held.
  level.input->key_down("w");
  level.input->button_down("Jump");
  level.tw.frame();
  level.input->button_up("Jump");
  level.tw.frames(5);
  ASSERT_GT(level.feet().y, 0.2f);
  game::DamageInfo hit;
  hit.damage = 200;
  game::deal_damage(*level.player, hit);
  const float z = level.player->transform().position().z;
  // A jump at 5 m/s against 20 m/s² lasts about 0.5 s, so one second is enough to land from any
  // point of it.
  level.tw.run_for(1.0);
  EXPECT_NEAR(level.feet().y, 0.0f, 0.05f);
  EXPECT_NEAR(level.player->transform().position().z, z, 0.01f);
}

TEST(KitPlayerDeath, HitPointsWrittenBelowOneKillAndWrittenBackRevive) {
  KitLevel level;
  level.tw.frames(2);
  level.kit->hitPoints = 0.9f;
  level.tw.frame();
  EXPECT_TRUE(level.kit->dead);
  EXPECT_TRUE(level.walker->movementLocked);
  level.kit->hitPoints = 300;  // what a revive does
  level.tw.frame();
  EXPECT_FALSE(level.kit->dead);
  EXPECT_FALSE(level.walker->movementLocked);
  EXPECT_TRUE(level.look->enabled());
  EXPECT_FLOAT_EQ(level.kit->hitPoints, 300.0f);
}

TEST(KitPlayer, HealsUpToTheMaximumAndRefreshesTheDisplay) {
  struct Case {
    float before, amount, after;
    const char* shown;
  };
  // In order: a plain heal; 90 + 30 cut to the maximum of 100; 300, already above the maximum,
  // neither raised nor pulled down; a zero heal that still refreshes the display, with 42.4 shown
  // as "42"; and a negative amount that takes nothing away.
  for (const Case c : {Case{50, 30, 80, "80"}, Case{90, 30, 100, "100"}, Case{300, 1, 300, "300"},
                       Case{42.4f, 0, 42.4f, "42"}, Case{60, -10, 60, "60"}}) {
    SCOPED_TRACE(c.before);
    KitLevel level;
    Text& text = level.tw.make("Health").add_component<Text>();
    level.kit->healthText = &text;
    level.tw.frame();
    level.kit->hitPoints = c.before;
    // No frame runs between the write to hitPoints and the checks, so the text must have been
    // refreshed by heal itself.
    level.kit->heal(c.amount, false);
    EXPECT_FLOAT_EQ(level.kit->hitPoints, c.after);
    EXPECT_EQ(text.text, c.shown);
  }
}

TEST(KitPlayer, HealthPickupHealsTheUserAndStaysWhileHealthIsFull) {
  KitLevel level;
  SceneObject& kit_box = level.tw.make("Medkit");
  auto& pickup = kit_box.add_component<game::HealthPickup>();
  pickup.healAmount = 30;
  level.tw.frame();
  send_message(kit_box, "PickUpItem", Ref<SceneObject>(level.player));
  EXPECT_TRUE(kit_box.active_self());  // full health: left for later
  level.kit->hitPoints = 50;
  send_message(kit_box, "PickUpItem", Ref<SceneObject>(level.player));
  EXPECT_FLOAT_EQ(level.kit->hitPoints, 80.0f);
  EXPECT_FALSE(kit_box.active_self());
}

TEST(KitPlayer, WeaponPickupGivesTheWeaponAndRounds) {
  KitLevel level;
  // add_weapon numbers weapons by their place in the order, so this one is 0 and the rifle is 1,
  // the number the pick-up names.
  level.add_weapon(true, 5);
  game::Weapon& rifle = level.add_weapon(false, 0);
  rifle.maxAmmo = 30;
  SceneObject& crate = level.tw.make("Crate");
  auto& p = crate.add_component<game::WeaponPickup>();
  p.weaponNumber = 1;
  p.ammo = 40;
  level.tw.frame();
  send_message(crate, "PickUpItem", Ref<SceneObject>(level.player));
  EXPECT_TRUE(rifle.haveWeapon);
  EXPECT_EQ(rifle.rounds(), 30);  // up to its maximum
  EXPECT_FALSE(crate.active_self());
  // Longer than the 0.2 s switch time the test level sets.
  level.tw.run_for(0.5);
  EXPECT_EQ(level.manager->currentWeapon, 1);  // a new weapon comes into hand
}

// ---------------------------------------------------------------- the fade and the reload

struct FadeRig {
  // Declared before the level so that it is destroyed after it: the folder must exist for as long
  // as a reload may read from it.
  TempContent content;
  std::unique_ptr<KitLevel> level;
  FadeRig() {
    LevelOptions o;
    o.content_dir = content.dir.string();
    level = std::make_unique<KitLevel>(o);
  }
  // Building the level already loads the scene once, so 1 means no reload yet and 2 means one
  // reload.
  uint64_t loads() const { return level->scenes->load_generation(); }
};

TEST(LevelLoadFade, TheDeathFadeGoesToBlackThenReloadsTheSceneByName) {
  FadeRig rig;
  KitLevel& level = *rig.level;
  level.tw.frames(2);
  ASSERT_EQ(rig.loads(), 1u);
  level.kit->hitPoints = 0;
  level.tw.frame();
  const double died = level.tw->time().time;
  // Half black after 0.6 s means a fade of 1.2 s, which the checks at 1.15 s and 1.25 s then
  // bracket. The tolerance of 0.02 is worth 0.024 s, a little over one frame.
  level.tw.run_until(died + 0.6);
  EXPECT_NEAR(level.fade_image->rendered_alpha(), 0.5f, 0.02f);
  EXPECT_EQ(level.fade_image->color.r, 0.0f);
  level.tw.run_until(died + 1.15);
  EXPECT_EQ(rig.loads(), 1u);
  level.tw.run_until(died + 1.25);  // the rig has gone with the old scene
  EXPECT_EQ(rig.loads(), 2u);
  // The one object is the scene file's marker. What KitLevel built in code is not in the file, so
  // its object pointers must not be used after the reload; the load count and the log do not
  // depend on them.
  EXPECT_TRUE(level.tw.log.contains("Scene 'Test' loaded (build index 0, 1 objects)"));
}

TEST(LevelLoadFade, ReloadSceneFalseEndsInBlackWithoutAReload) {
  FadeRig rig;
  KitLevel& level = *rig.level;
  level.tw.frames(2);
  level.kit->hitPoints = 0;
  level.tw.frame();
  // The fade is already running here, so the flag has to be looked at when the fade ends, not when
  // it starts.
  level.fade->ReloadScene = false;  // the game-over flow does this right after the death
  level.tw.run_for(2.0);
  EXPECT_EQ(rig.loads(), 1u);
  EXPECT_FLOAT_EQ(level.fade_image->rendered_alpha(), 1.0f);
}

TEST(LevelLoadFade, DeactivatingTheFadeObjectEndsTheFade) {
  FadeRig rig;
  KitLevel& level = *rig.level;
  level.tw.frames(2);
  level.kit->hitPoints = 0;
  level.tw.frame();
  // Stops partway through the 1.2 s fade; the two seconds after the deactivation would be ample
  // for the rest of it.
  level.tw.run_for(0.5);
  level.fade_object->set_active(false);
  level.tw.run_for(2.0);
  EXPECT_EQ(rig.loads(), 1u);
}

TEST(KitPlayer, RestartLevelResetsTheTimeScaleAndRunsTheFadeEvenWhenItsObjectWasOff) {
  FadeRig rig;
  KitLevel& level = *rig.level;
  level.tw.frames(2);
  level.fade_object->set_active(false);
  level.tw->time().time_scale = 0.0f;
  level.kit->restart_level();
  EXPECT_FLOAT_EQ(level.tw->time().time_scale, 1.0f);
  EXPECT_TRUE(level.fade_object->active_self());
  EXPECT_TRUE(level.fade->fading_out());
  level.tw.run_for(1.3);
  EXPECT_EQ(rig.loads(), 2u);
}

TEST(LevelLoadFade, OpensTheLevelOutOfBlack) {
  KitLevel level;
  // KitLevel switches the opening fade off, so it has to be switched on again before the first
  // frame.
  level.fade->fadeInOnStart = true;
  level.fade->fadeInTime = 1.0f;
  level.tw.frame();
  // One frame of a one-second fade already takes off 1/60, about 0.017, which the tolerance allows
  // for.
  EXPECT_NEAR(level.fade_image->rendered_alpha(), 1.0f, 0.02f);
  level.tw.run_for(1.0);
  EXPECT_FLOAT_EQ(level.fade_image->rendered_alpha(), 0.0f);
}

}  // namespace
}  // namespace kit_test

namespace kit_test {
namespace {

TEST(KitPlayerDeath, ADeathAfterARevivedOneStillFadesAndReloads) {
  FadeRig rig;
  KitLevel& level = *rig.level;
  level.tw.frames(2);
  level.kit->hitPoints = 0;
  level.tw.frame();
  level.fade->ReloadScene = false;  // the game-over panel took over
  // Leaves the first fade about 0.4 of the way to black, so a second fade that carried on from
  // there would fail the 0.1 limit below.
  level.tw.run_for(0.5);
  level.fade_object->set_active(false);  // the revive hides the fade and re-arms the reload
  level.fade->ReloadScene = true;
  level.kit->hitPoints = 300;
  level.tw.frame();
  ASSERT_FALSE(level.kit->dead);

  level.kit->hitPoints = 0;  // no revive offered this time
  level.tw.frame();
  EXPECT_TRUE(level.fade_object->active_self());
  EXPECT_LT(level.fade_image->rendered_alpha(), 0.1f);  // a fresh fade from a clear screen
  level.tw.run_for(1.3);
  EXPECT_EQ(rig.loads(), 2u);
}

}  // namespace
}  // namespace kit_test
