// The weapon wheel and the weapon buttons with the kit's weapon manager: the icon circle,
// wheel icon i selecting the kit's weapon i + 15, the icons' owned state, the slots, the
// silencer toggle and the grenade button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/kit/grenade.h"
#include "game/player/weapon_buttons.h"
#include "game/player/weapon_wheel.h"
#include "platform/touch/touch_controls.h"
#include "../kit/kit_test_level.h"

namespace kit_test {
namespace {

using game::WeaponWheel;

// The constructor runs no frame, so a test can still set fields such as `wheelRadius` or
// `currentWeapon`, or destroy an image, before the wheel starts in the first frame it runs.
struct WheelRig {
  KitLevel level;
  SceneObject* wheel_object = nullptr;
  WeaponWheel* wheel = nullptr;
  std::vector<Button*> icons;

  // `weapons` entries in the order (all owned unless listed in `unowned`), a wheel of
  // `icon_count` icons for the kit's weapons 15, 16, ...
  WheelRig(int weapons, int icon_count, std::vector<int> unowned = {}) {
    // `unowned` holds the kit's weapon numbers, not icon indices: {17} leaves weapon 17 unowned,
    // which is the weapon behind icon 2.
    for (int i = 0; i < weapons; ++i) {
      const bool owned = std::find(unowned.begin(), unowned.end(), i) == unowned.end();
      level.add_weapon(owned, 10);
    }
    wheel_object = &level.tw.make("Wheel");
    wheel = &wheel_object->add_component<WeaponWheel>();
    for (int i = 0; i < icon_count; ++i) {
      SceneObject& o = level.tw.make("Icon" + std::to_string(i), wheel_object);
      o.add_component<RectTransform>();
      o.add_component<Image>();
      icons.push_back(&o.add_component<Button>());
      // The picture has to be the icon's first child, because `picture()` finds it as child 0.
      level.tw.make("Picture", &o);
      wheel->weaponIcons.emplace_back(icons.back());
      const int number = 15 + i;
      // Wheel entries pair with icons by index, so an entry goes in even where there is no weapon.
      // With 17 weapons and 3 icons the entries are weapon 15, weapon 16 and null.
      level.manager->WeaponsWheel.emplace_back(number < weapons ? level.manager->weapon(number) : nullptr);
    }
  }
  SceneObject& picture(int i) { return icons[size_t(i)]->transform().child(0)->object(); }
  // Presses the icon and runs one frame, so a test sees the state after the wheel's frame work. A
  // button that is not interactable ignores the press, and the frame still runs.
  void click(int i) {
    icons[size_t(i)]->click();
    level.tw.frame();
  }
};

// Icon i of n sits at angle i * 360 / n, counted from the positive x axis towards positive y. Four
// icons at radius 100 therefore land on the axes, and an empty wheel must start without trouble.
TEST(WeaponWheel, LaysTheIconsOutOnACircle) {
  struct Case {
    int icons;
    float radius;
    std::vector<glm::vec2> expected;
  };
  // The height of the second and third of three icons at radius 50: they sit at 120 and 240
  // degrees, so x is 50 * -0.5 = -25 and y is plus or minus 50 * sqrt(3) / 2, about 43.3.
  const float h = 50.0f * std::sqrt(3.0f) / 2.0f;
  for (const Case& c : {Case{4, 100, {{100, 0}, {0, 100}, {-100, 0}, {0, -100}}},
                        Case{3, 50, {{50, 0}, {-25, h}, {-25, -h}}}, Case{0, 100, {}}}) {
    SCOPED_TRACE(c.icons);
    WheelRig rig(0, c.icons);
    // The radius must be set before the first frame, since that is when the icons are placed.
    rig.wheel->wheelRadius = c.radius;
    rig.level.tw.frame();
    for (int i = 0; i < c.icons; ++i) {
      const glm::vec2 p = rig.icons[size_t(i)]->get_component<RectTransform>()->anchored_position;
      EXPECT_NEAR(p.x, c.expected[size_t(i)].x, 1e-3f) << i;
      EXPECT_NEAR(p.y, c.expected[size_t(i)].y, 1e-3f) << i;
    }
    EXPECT_FALSE(rig.wheel->Toggle);
    for (Button* icon : rig.icons) EXPECT_FALSE(icon->object().active_self());  // starts closed
  }
}

TEST(WeaponWheel, AnIconWithoutAnImageIsLeftOutAndTheOthersStillWork) {
  WheelRig rig(18, 3);
  // Marked for destruction, the image no longer counts when the wheel starts in this frame.
  rig.level.tw.world().destroy(*rig.icons[1]->object().get_component<Image>());
  rig.level.tw.frame();
  EXPECT_TRUE(rig.level.tw.log.contains_substring("icon 1 ('Icon1') has no image to place"));
  // Icon 2 keeps its place as the third of three: 240 degrees at radius 100 gives x = -50. Were
  // the circle closed up to two icons, it would sit at 180 degrees with x = -100.
  EXPECT_NEAR(rig.icons[2]->get_component<RectTransform>()->anchored_position.x, -50.0f, 1e-3f);
}

// Follows one press through its stages: the wheel closes and the selection starts within a frame,
// `GunIndex` is back at -1 by about 0.12 s, and the weapon has changed by about 0.32 s.
TEST(WeaponWheel, PressingIconTwoSelectsTheKitsWeaponSeventeen) {
  WheelRig rig(18, 3);
  rig.level.tw.frames(2);
  rig.wheel->DisableAllChildren();  // the scene's wheel button opens it
  EXPECT_TRUE(rig.icons[2]->object().active_self());
  rig.click(2);
  // `GunIndex` is the index of the icon, not the kit's weapon number, which is 15 + 2 = 17.
  EXPECT_EQ(rig.wheel->GunIndex, 2);
  EXPECT_FALSE(rig.wheel->Toggle);  // a press closes the wheel
  EXPECT_FALSE(rig.icons[2]->object().active_self());
  EXPECT_TRUE(rig.level.manager->selecting());
  rig.level.tw.run_for(0.12);
  EXPECT_EQ(rig.wheel->GunIndex, -1);
  rig.level.tw.run_for(0.2);
  EXPECT_EQ(rig.level.manager->currentWeapon, 17);
  EXPECT_FALSE(rig.level.manager->selecting());
}

TEST(WeaponWheel, WithoutWeaponFifteenPlusIAPressOnlyClosesTheWheel) {
  WheelRig rig(17, 3);  // weapons 0..16: icon 2 would be weapon 17
  rig.level.tw.frames(2);
  rig.wheel->DisableAllChildren();
  rig.icons[2]->interactable = true;  // as if it were owned, so the press gets through
  rig.click(2);
  EXPECT_FALSE(rig.wheel->Toggle);
  // Longer than the 0.32 s in which a real selection finishes in the test above, so one started by
  // mistake would show here.
  rig.level.tw.run_for(0.5);
  EXPECT_EQ(rig.level.manager->currentWeapon, 0);
  EXPECT_FALSE(rig.level.manager->selecting());
}

TEST(WeaponWheel, PressingTheWeaponInHandSelectsNothingButRefreshesTheIcons) {
  // Weapon 16 is the unowned one, so icon 1 starts with its picture hidden, while icon 0 stands
  // for weapon 15, which is put in hand below.
  WheelRig rig(18, 3, {16});
  rig.level.manager->currentWeapon = 15;
  rig.level.tw.frames(2);
  EXPECT_FALSE(rig.picture(1).active_self());
  rig.wheel->DisableAllChildren();
  rig.picture(1).set_active(true);  // out of step with what is owned
  // Nothing is selected here, so the picture of icon 1 can only be hidden again by the refresh
  // that comes with the press.
  rig.click(0);
  EXPECT_FALSE(rig.level.manager->selecting());
  EXPECT_EQ(rig.level.manager->currentWeapon, 15);
  EXPECT_FALSE(rig.picture(1).active_self());
}

TEST(WeaponWheel, AnIconWhoseWeaponIsNotOwnedCannotBePressed) {
  WheelRig rig(18, 3, {17});
  rig.level.tw.frames(2);
  EXPECT_TRUE(rig.icons[0]->interactable);
  EXPECT_TRUE(rig.picture(0).active_self());
  EXPECT_FALSE(rig.icons[2]->interactable);
  EXPECT_FALSE(rig.picture(2).active_self());
  rig.wheel->DisableAllChildren();
  rig.click(2);
  EXPECT_EQ(rig.wheel->GunIndex, -1);
  EXPECT_TRUE(rig.wheel->Toggle);  // still open

  // No frame runs between the pickup and the checks: the pickup itself has to refresh the icons.
  rig.level.manager->pick_up_weapon(17, 5);  // owning it lights the icon up
  EXPECT_TRUE(rig.icons[2]->interactable);
  EXPECT_TRUE(rig.picture(2).active_self());
}

TEST(WeaponWheel, MoreWheelEntriesThanIconsAreLeftAloneWithOneWarning) {
  WheelRig rig(18, 2);
  // Two entries more than there are icons, one with a weapon and one null, so both kinds of
  // surplus entry are covered.
  rig.level.manager->WeaponsWheel.emplace_back(rig.level.manager->weapon(17));
  rig.level.manager->WeaponsWheel.emplace_back(nullptr);
  rig.level.tw.frames(2);
  // One more check over the same surplus entries must not add a second warning. The count takes in
  // the whole log, so an unrelated warning would fail the test too.
  rig.level.manager->WeaponWheelCheck();
  EXPECT_EQ(rig.level.tw.log.count_level(LogLevel::Warning), 1);
  EXPECT_TRUE(rig.icons[1]->interactable);
}

// A wheel claims the static slot as it is added, without waiting for a frame, and only if the slot
// is empty. The second wheel found it taken and does not step in when the first goes, so the third
// gets it.
TEST(WeaponWheel, TheFirstWheelHoldsTheSlotUntilItGoes) {
  testing_support::TestWorld tw;
  WeaponWheel& first = tw.make("A").add_component<WeaponWheel>();
  WeaponWheel& second = tw.make("B").add_component<WeaponWheel>();
  EXPECT_EQ(WeaponWheel::WeaponWheelComponent.get(), &first);
  tw->destroy(first.object());
  tw.frame();
  EXPECT_EQ(WeaponWheel::WeaponWheelComponent.get(), nullptr);  // gone counts as empty
  WeaponWheel& third = tw.make("C").add_component<WeaponWheel>();
  EXPECT_EQ(WeaponWheel::WeaponWheelComponent.get(), &third);
  EXPECT_NE(WeaponWheel::WeaponWheelComponent.get(), &second);
}

// Despite its name the method flips between open and closed, and it acts on the wheel's children
// in general: the backdrop is not listed in `weaponIcons` but follows along.
TEST(WeaponWheel, DisableAllChildrenOpensAndCloses) {
  WheelRig rig(0, 2);
  SceneObject& backdrop = rig.level.tw.make("Backdrop", rig.wheel_object);
  rig.level.tw.frame();
  EXPECT_FALSE(backdrop.active_self());
  rig.wheel->DisableAllChildren();
  EXPECT_TRUE(backdrop.active_self());
  EXPECT_TRUE(rig.icons[1]->object().active_self());
  rig.wheel->DisableAllChildren();
  EXPECT_FALSE(backdrop.active_self());
}

// The wheel reacts to the release of J, not to the press, and only once the touch-controls service
// is in the world.
TEST(WeaponWheel, TheTouchKeyJOpensAndClosesTheWheel) {
  WheelRig rig(0, 2);
  rig.level.tw.frame();
  // Without the touch-controls kit, J is never reported.
  rig.level.input->key_down("j");
  rig.level.tw.frame();
  rig.level.input->key_up("j");
  rig.level.tw.frame();
  EXPECT_FALSE(rig.wheel->Toggle);

  auto& kit = rig.level.tw->add_service(std::make_unique<platform::TouchControls>());
  // A tap includes the release, so a single frame is enough to flip the wheel.
  kit.tap('j');
  rig.level.tw.frame();
  EXPECT_TRUE(rig.wheel->Toggle);
  EXPECT_TRUE(rig.icons[0]->object().active_self());
  rig.level.input->key_down("j");  // on the desktop the keyboard's J is the kit's J
  rig.level.tw.frame();
  EXPECT_TRUE(rig.wheel->Toggle);  // held is not released
  rig.level.input->key_up("j");
  rig.level.tw.frame();
  EXPECT_FALSE(rig.wheel->Toggle);
}

// ---------------------------------------------------------------- the silencer button

std::shared_ptr<AudioClip> clip(const char* name) {
  // The samples are plain silence, because the tests compare which clip a gun holds and not what
  // it sounds like.
  return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(80, 0));
}

// A weapon with three distinct clips, so `fireSnd` tells which state was applied last: `original`
// means untouched, `loud` means silencer off and `quiet` means silencer on.
struct SilencerRig {
  KitLevel level;
  game::Weapon* gun = nullptr;
  SceneObject* model = nullptr;
  SceneObject* button_object = nullptr;
  Button* button = nullptr;
  std::shared_ptr<AudioClip> quiet = clip("quiet"), loud = clip("loud"), original = clip("original");

  explicit SilencerRig(bool has_silencer) {
    gun = &level.add_weapon(true, 10);
    // Only this flag depends on `has_silencer`. The clips and the model are set either way, so a
    // weapon without a silencer is left alone because of the flag and not for want of something to
    // switch.
    gun->IsSuppressed = has_silencer;
    gun->SupressedSound = quiet;
    gun->FireSndBackup = loud;
    gun->fireSnd = original;
    model = &level.tw.make("Silencer", &gun->object());
    model->set_active(false);
    gun->SuppressedObject = model;
    button_object = &level.tw.make("SilencerButton");
    button = &button_object->add_component<Button>();
    button_object->add_component<game::SilencerButtonInstance>();
  }
  void click() {
    button->click();
    level.tw.frame();
  }
};

TEST(SilencerButton, TogglesTheSilencerOfTheWeaponInHand) {
  SilencerRig rig(true);
  rig.level.tw.frames(2);
  EXPECT_EQ(rig.level.manager->ButtonSupressed.get(), rig.button_object);
  EXPECT_TRUE(rig.button_object->active_self());  // shown: the weapon in hand has a silencer
  EXPECT_EQ(rig.gun->fireSnd, rig.loud);          // the start applied the state: off

  rig.click();
  auto* instance = game::SilencerButtonInstance::SilencerButtonInstanceComponent.get();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->CurrentWeaponBehaviorComponent.get(), rig.gun);
  EXPECT_TRUE(rig.gun->SuppressedActive);
  EXPECT_EQ(rig.gun->fireSnd, rig.quiet);
  EXPECT_TRUE(rig.model->active_self());
  EXPECT_TRUE(rig.gun->silentShots);

  rig.click();
  EXPECT_FALSE(rig.gun->SuppressedActive);
  EXPECT_EQ(rig.gun->fireSnd, rig.loud);
  EXPECT_FALSE(rig.model->active_self());
  EXPECT_FALSE(rig.gun->silentShots);
}

TEST(SilencerButton, AWeaponWithoutASilencerKeepsItsSoundAndModelAndHidesTheButton) {
  SilencerRig rig(false);
  rig.level.tw.frames(2);
  EXPECT_FALSE(rig.button_object->active_self());
  // Called directly because the hidden button is no way to get here. The backup sound is set, yet
  // the gun must keep its original clip.
  rig.gun->ChangeGunsState();
  EXPECT_EQ(rig.gun->fireSnd, rig.original);
  EXPECT_FALSE(rig.model->active_self());
  EXPECT_FALSE(rig.gun->silentShots);
  EXPECT_FALSE(rig.button_object->active_self());
}

TEST(SilencerButton, ABrokenWayToTheWeaponIsLoggedOnceAndChangesNothing) {
  SilencerRig rig(true);
  // The button reaches the weapon through the camera control. The link is cut before the first
  // frame, so the button has not had a chance to find the weapon earlier.
  rig.level.control->weaponObj = nullptr;
  rig.level.tw.frames(2);
  auto* instance = game::SilencerButtonInstance::SilencerButtonInstanceComponent.get();
  ASSERT_TRUE(instance);
  // Two calls, so that the count of 1 below shows the message is not repeated.
  instance->ToggleSilencer();
  instance->ToggleSilencer();
  EXPECT_FALSE(rig.gun->SuppressedActive);
  EXPECT_EQ(rig.level.tw.log.count("SilencerButtonInstance on 'SilencerButton': the camera control names no weapon "
                                   "object; the silencer is not toggled"),
            1);
}

// ---------------------------------------------------------------- the grenade button

TEST(GrenadeButton, HiddenAfterTheLastGrenadeAndShownAgainWhenGrenadesArePickedUp) {
  KitLevel level;
  level.add_weapon(true, 5);
  // The second weapon added, hence number 1 for `grenadeWeapon`. It is not owned and has a single
  // round, so one throw empties it, and the button still shows while that round is left.
  game::Weapon& grenades = level.add_weapon(false, 1);
  SceneObject& original = level.tw.make("GrenadeTemplate");
  original.add_component<SphereCollider>().set_radius(0.1f);
  original.add_component<game::Grenade>();
  original.set_active(false);
  grenades.projectile = &original;
  level.manager->grenadeWeapon = 1;
  // A short throw time lets the whole routine finish within the 0.6 s run below.
  level.manager->throwTime = 0.1f;
  SceneObject& button = level.tw.make("GrenadeButton");
  button.add_component<game::GrenadeButtonInstance>();
  level.tw.frames(2);
  EXPECT_EQ(level.manager->GrenadeButton.get(), &button);
  EXPECT_TRUE(button.active_self());

  level.manager->start_routine(level.manager->ThrowGrenade(), "ThrowGrenade");
  level.tw.run_for(0.6);
  EXPECT_EQ(grenades.rounds(), 0);
  EXPECT_FALSE(button.active_self());
  // As with weapons, no frame runs before the check: picking up ammo has to show the button again
  // by itself.
  level.manager->pick_up_ammo(1, 2);
  EXPECT_TRUE(button.active_self());
}

// With no button in the scene at the start the manager's reference stays null; a button that
// appears later is taken within one frame, and its visibility is settled in that same frame.
TEST(GrenadeButton, AButtonShownAfterTheStartIsTakenAndHiddenWithoutGrenades) {
  KitLevel level;
  level.tw.frames(2);
  EXPECT_EQ(level.manager->GrenadeButton.get(), nullptr);
  SceneObject& button = level.tw.make("GrenadeButton");  // the touch layout, shown late
  button.add_component<game::GrenadeButtonInstance>();
  level.tw.frame();
  EXPECT_EQ(level.manager->GrenadeButton.get(), &button);
  EXPECT_FALSE(button.active_self()) << "no grenade weapon: no button";
}

TEST(GrenadeButton, AfterCutscenesTheButtonIsTakenFromItsSlotAgain) {
  KitLevel level;
  SceneObject& old_button = level.tw.make("OldGrenadeButton");
  old_button.add_component<game::GrenadeButtonInstance>();
  level.tw.frames(2);
  EXPECT_EQ(level.manager->GrenadeButton.get(), &old_button);
  level.tw->destroy(old_button);
  // Lets the destruction finish, so that the old button has left the slot before the new one is
  // made.
  level.tw.frame();
  SceneObject& new_button = level.tw.make("NewGrenadeButton");
  new_button.add_component<game::GrenadeButtonInstance>();
  level.manager->start_routine(level.manager->GrenadeButtonAfterCutscenes(), "GrenadeButtonAfterCutscenes");
  // The routine waits before it reads the slot: the reference is still null after 0.05 s and names
  // the new button by about 0.15 s.
  level.tw.run_for(0.05);
  EXPECT_EQ(level.manager->GrenadeButton.get(), nullptr);
  level.tw.run_for(0.1);
  EXPECT_EQ(level.manager->GrenadeButton.get(), &new_button);
}

}  // namespace
}  // namespace kit_test
