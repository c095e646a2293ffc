// The HUD's read-outs follow the game: the health bar and its colour, the weapon in hand and
// its rounds, the counter as "2 / 3", toasts that go after their time, and the red veil that
// flares at a hit and fades.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/kit/kit_player.h"
#include "game/kit/weapon_manager.h"
#include "game/player/hud_readout.h"
#include "game/world/counter_manager.h"
#include "support/test_world.h"

namespace {

using namespace game;
using engine::Image;
using engine::RectTransform;
using engine::Text;

// Builds one player, weapon, counter and canvas, and wires them into a HudReadout by hand, as no
// scene file does it here. The pointers refer to components living in tw's world, so use them only
// while this struct exists.
struct Hud {
  testing_support::TestWorld tw;
  KitPlayer* player;
  Weapon* gun;
  CounterManager* counter;
  HudReadout* hud;
  Text* ammo;
  Text* name;
  Text* count;
  RectTransform* fill;
  Image* veil;
  engine::SceneObject* toast;

  Hud() {
    player = &tw.make("Player").add_component<KitPlayer>();
    engine::SceneObject& revolver = tw.make("Revolver");
    gun = &revolver.add_component<Weapon>();
    gun->haveWeapon = true;
    gun->set_rounds(5);
    auto& manager = tw.make("Weapons").add_component<WeaponManager>();
    // The order lists weapon objects, not Weapon components. With this single entry the revolver
    // is the weapon the HUD shows, and its object's name is what the first test expects in
    // capitals.
    manager.weaponOrder = {&revolver};
    counter = &tw.make("Counter").add_component<CounterManager>();
    counter->Counter = 0;
    counter->TargetCounter = 3;
    engine::SceneObject& canvas = tw.make("HUD");
    hud = &canvas.add_component<HudReadout>();
    auto text = [&](const char* n) { return &tw.make(n, &canvas).add_component<Text>(); };
    ammo = text("Ammo");
    name = text("Name");
    count = text("Count");
    engine::SceneObject& bar = tw.make("Fill", &canvas);
    fill = &bar.add_component<RectTransform>();
    veil = &tw.make("Veil", &canvas).add_component<Image>();
    toast = &tw.make("Toast", &canvas);
    hud->player = player;
    hud->weapons = &manager;
    hud->ammoText = ammo;
    hud->weaponText = name;
    hud->healthFill = fill;
    // The image sits on the same object as the RectTransform, so one bar carries both the width
    // and the colour of the health.
    hud->healthFillImage = &bar.add_component<Image>();
    hud->healthBarWidth = 400;
    hud->hurtFlash = veil;
    hud->counter = counter;
    hud->counterText = count;
    hud->toastBox = toast;
    hud->toastText = text("Words");
    // Run one frame after all the wiring, so that a test can check the read-outs straight away.
    tw.frame();
  }
};

TEST(HudReadout, ShowsHealthWeaponAndCounterAsTheGameHasThem) {
  Hud h;
  EXPECT_EQ(h.name->text, "REVOLVER");
  EXPECT_EQ(h.ammo->text, "5");
  EXPECT_EQ(h.count->text, "0 / 3");
  EXPECT_FLOAT_EQ(h.fill->size.x, 400.0f);
  h.counter->IncreaseCounter();
  h.counter->IncreaseCounter();
  h.gun->set_rounds(4);
  DamageInfo hit;
  hit.damage = 75;
  h.player->apply_damage(hit);
  h.tw.frame();
  EXPECT_EQ(h.count->text, "2 / 3");
  EXPECT_EQ(h.ammo->text, "4");
  // Damage of 75 leaves a quarter of the bar: 400 x 0.25 = 100.
  EXPECT_FLOAT_EQ(h.fill->size.x, 100.0f);
  EXPECT_GT(h.hud->healthFillImage->color.r, 0.8f);  // low health turns the bar red
  EXPECT_LT(h.hud->healthFillImage->color.g, 0.2f);
}

TEST(HudReadout, AMagazineWeaponShowsMagazineOverReserveItsIconAndReloading) {
  Hud h;
  // The reload text and the icon are added only here; the other tests run the HUD with both fields
  // unset.
  Text* reload = &h.tw.make("Reloading", &h.hud->object()).add_component<Text>();
  Image* icon = &h.tw.make("Icon", &h.hud->object()).add_component<Image>();
  h.hud->reloadText = reload;
  h.hud->weaponIcon = icon;
  h.tw.frame();
  EXPECT_FALSE(icon->object().active_self());  // a weapon without an icon shows none
  h.gun->icon = std::make_shared<engine::Sprite>(engine::Sprite{"ui/weapon_revolver.png", 256, 128});
  // With a magazine size set, the read-out changes from the plain count to magazine over reserve.
  h.gun->magazineSize = 6;
  h.gun->reloadTime = 1.0f;
  h.gun->roundsInMagazine = 2;
  h.gun->roundsInReserve = 48;
  h.tw.frame();
  EXPECT_EQ(h.ammo->text, "2 / 48");
  EXPECT_EQ(reload->text, "");
  EXPECT_TRUE(icon->object().active_self());
  EXPECT_EQ(icon->sprite, h.gun->icon);
  ASSERT_TRUE(h.gun->Reload());
  h.tw.frame();
  EXPECT_EQ(reload->text, "Reloading");
  // The wait outlasts the reload time of 1.0 s. Four rounds fill the magazine from 2 to 6, and the
  // reserve drops from 48 to 44.
  h.tw.run_for(1.1);
  EXPECT_EQ(h.ammo->text, "6 / 44");
  EXPECT_EQ(reload->text, "");
}

TEST(HudReadout, AHitFlaresTheVeilAndAToastGoesAfterItsTime) {
  Hud h;
  EXPECT_FLOAT_EQ(h.veil->rendered_alpha(), 0.0f);  // nothing over the view until a hit
  DamageInfo hit;
  hit.damage = 10;
  h.player->apply_damage(hit);
  h.tw.frame();
  // Even a hit of 10 must bring the veil close to opaque; the bound below 1 leaves room for fading
  // within the frame.
  EXPECT_GT(h.veil->rendered_alpha(), 0.9f);
  // The wait is taken from the component's own field, plus 0.05 s to get past the end, so the test
  // still holds if the default time changes.
  h.tw.run_for(double(h.hud->hurtFlashTime) + 0.05);
  EXPECT_FLOAT_EQ(h.veil->rendered_alpha(), 0.0f);

  h.hud->ShowToast("Game saved");
  h.tw.frame();
  EXPECT_TRUE(h.toast->active_self());
  EXPECT_EQ(h.hud->toastText->text, "Game saved");
  h.tw.run_for(double(h.hud->toastTime) + 0.05);
  EXPECT_FALSE(h.toast->active_self());
}

}  // namespace
