// Magazines: firing takes from the magazine, an empty one reloads from the reserve (on the
// trigger or the "Reload" button) over the weapon's reload time, a weapon put away drops its
// reload, pick-ups add to the reserve, and a total from older scenes fills the magazine first.
#include <gtest/gtest.h>

#include "game/kit/pickups.h"
#include "kit_test_level.h"

namespace kit_test {
namespace {

// Checks how rounds move between a weapon's magazine and its reserve. The rig owns a level with
// one weapon in hand, three rounds to a magazine and a one-second reload, and counts the reload
// events through listeners. Tests start a reload by pulling the trigger or pressing the key, step
// the clock, then compare rounds and counts. The last test uses a bare level, because it sets the
// fields through the type registry as a scene would.
struct MagazineRig {
  KitLevel level;
  game::Weapon* gun = nullptr;
  int starts = 0, finishes = 0;
  explicit MagazineRig(int32_t in_magazine, int32_t reserve) {
    gun = &level.add_weapon(true, 0);
    gun->magazineSize = 3;
    gun->roundsInMagazine = in_magazine;
    gun->roundsInReserve = reserve;
    gun->reloadTime = 1.0f;
    // With no wait between shots, a refused shot in these tests comes from the magazine or the
    // reload and not from the interval.
    gun->shotInterval = 0.0f;
    // The listeners hold the rig's address, so a rig must stay where it was built and not be
    // copied or moved.
    gun->onReloadStart.add_listener([this] { ++starts; });
    gun->onReloadFinish.add_listener([this] { ++finishes; });
    level.tw.frames(3);
  }
  // The key is held for one full frame so that the press is seen, and a second frame passes after
  // the release.
  void press_reload_key() {
    level.input->key_down(Key::R);
    level.tw.frame();
    level.input->key_up(Key::R);
    level.tw.frame();
  }
};

TEST(Magazine, ShotsTakeFromTheMagazineAndTheTriggerOnEmptyReloadsOverTheReloadTime) {
  MagazineRig rig(2, 4);
  EXPECT_TRUE(rig.level.manager->fire_current());
  rig.level.tw.frame();
  EXPECT_TRUE(rig.level.manager->fire_current());
  rig.level.tw.frame();
  EXPECT_EQ(rig.gun->roundsInMagazine, 0);
  EXPECT_EQ(rig.gun->roundsInReserve, 4);
  EXPECT_FALSE(rig.level.manager->fire_current());  // empty: this pull starts the reload
  EXPECT_TRUE(rig.gun->reloading());
  EXPECT_EQ(rig.starts, 1);
  rig.level.tw.run_for(0.5);
  EXPECT_NEAR(rig.gun->reload_progress(), 0.5f, 0.05f);
  EXPECT_FALSE(rig.level.manager->fire_current());  // still reloading
  EXPECT_EQ(rig.gun->roundsInMagazine, 0);
  // 0.5 + 0.6 = 1.1 s, just past the reload time. Three rounds move from the reserve, leaving 4 -
  // 3 = 1.
  rig.level.tw.run_for(0.6);
  EXPECT_FALSE(rig.gun->reloading());
  EXPECT_EQ(rig.finishes, 1);
  EXPECT_EQ(rig.gun->roundsInMagazine, 3);
  EXPECT_EQ(rig.gun->roundsInReserve, 1);
  EXPECT_TRUE(rig.level.manager->fire_current());
}

TEST(Magazine, TheReloadButtonTopsUpAPartMagazineAndIsRefusedWhenThereIsNothingToDo) {
  struct Case {
    int32_t in_magazine, reserve;
    bool starts;
    int32_t magazine_after, reserve_after;
  };
  // In turn: two rounds are missing and taken from five; two are missing but only one is left; the
  // magazine is full; the reserve is empty. The last two must not start a reload.
  for (const Case c : {Case{1, 5, true, 3, 3}, Case{1, 1, true, 2, 0}, Case{3, 5, false, 3, 5}, Case{0, 0, false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.in_magazine << " loaded, " << c.reserve << " in reserve");
    MagazineRig rig(c.in_magazine, c.reserve);
    rig.press_reload_key();
    EXPECT_EQ(rig.gun->reloading(), c.starts);
    rig.level.tw.run_for(1.1);
    EXPECT_EQ(rig.gun->roundsInMagazine, c.magazine_after);
    EXPECT_EQ(rig.gun->roundsInReserve, c.reserve_after);
    EXPECT_EQ(rig.finishes, c.starts ? 1 : 0);
  }
}

TEST(Magazine, AWeaponPutAwayDropsItsReloadAndTheDeadDoNotReload) {
  MagazineRig rig(0, 6);
  game::Weapon& other = rig.level.add_weapon(true, 5);
  (void)other;
  rig.press_reload_key();
  ASSERT_TRUE(rig.gun->reloading());
  rig.level.manager->start_routine(rig.level.manager->SelectWeapon(1), "SelectWeapon");
  // Longer than the one-second reload, so a reload that had gone on in the background would show
  // up in the counts below.
  rig.level.tw.run_for(1.5);
  EXPECT_EQ(rig.level.manager->currentWeapon, 1);
  EXPECT_EQ(rig.gun->roundsInMagazine, 0);  // the reload never finished
  EXPECT_EQ(rig.gun->roundsInReserve, 6);
  EXPECT_EQ(rig.finishes, 0);

  rig.level.kit->dead = true;
  EXPECT_FALSE(rig.level.manager->reload_current());
}

TEST(Magazine, PickUpsFillTheReserveUpToTheMaximumAndAWeaponFoundComesLoaded) {
  MagazineRig rig(1, 0);
  rig.gun->maxAmmo = 10;
  // The maximum covers magazine and reserve together: with 1 round loaded and a limit of 10, only
  // 9 of the 20 are kept.
  rig.level.manager->pick_up_ammo(0, 20);
  EXPECT_EQ(rig.gun->roundsInMagazine, 1);
  EXPECT_EQ(rig.gun->roundsInReserve, 9);

  game::Weapon& found = rig.level.add_weapon(false, 0);
  found.magazineSize = 6;
  // The 8 rounds found fill the magazine of 6 first and the other 2 go to the reserve.
  rig.level.manager->pick_up_weapon(1, 8);
  EXPECT_EQ(found.roundsInMagazine, 6);
  EXPECT_EQ(found.roundsInReserve, 2);
}

TEST(Magazine, AnOldTotalFillsTheMagazineFirstWhateverOrderTheFieldsArriveIn) {
  KitLevel level;
  game::Weapon& gun = level.add_weapon(true, 0);
  const auto* info = TypeRegistry::instance().find("Weapon");
  ASSERT_NE(info, nullptr);
  // Scenes set fields in the order of their names: the total before the magazine's size.
  ASSERT_TRUE(info->find_field("ammo")->set(gun, FieldValue(int64_t(20))));
  ASSERT_TRUE(info->find_field("magazineSize")->set(gun, FieldValue(int64_t(8))));
  // The split is checked only after frames have run, when both fields are in: 20 becomes 8 loaded
  // and 12 in reserve, and reading the total gives 20 again.
  level.tw.frames(2);
  EXPECT_EQ(gun.roundsInMagazine, 8);
  EXPECT_EQ(gun.roundsInReserve, 12);
  const FieldValue total = info->find_field("ammo")->get(gun);
  ASSERT_NE(total.as<int64_t>(), nullptr);
  EXPECT_EQ(*total.as<int64_t>(), 20);
}

}  // namespace
}  // namespace kit_test
