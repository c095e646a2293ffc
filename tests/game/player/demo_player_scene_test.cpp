// The demo's own player template in the demo's level 2: its weapon wheel (the template's icons
// and the wheel's own listeners together must make one press one choice) and its level label.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/game_scene_fixture.h"
#include "game/kit/weapon_manager.h"
#include "game/player/weapon_wheel.h"

namespace {

using game::WeaponManager;
using game::WeaponWheel;
using game::testing::GameScene;

struct DemoLevel2 {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  DemoLevel2() {
    g.start("Level2");
    g.frames(2);
  }
};

TEST(DemoPlayer, PressingAWheelIconChoosesItsWeaponAndClosesTheWheel) {
  DemoLevel2 level;
  GameScene& g = level.g;
  WeaponManager& manager = g.component<WeaponManager>("Weapons");
  WeaponWheel& wheel = g.component<WeaponWheel>("WeaponWheel");
  // The walkway's two pick-ups: the submachine gun, picked up last, is in hand.
  manager.pick_up_weapon(15, 6);
  manager.pick_up_weapon(16, 30);
  g.run_for(1.0);
  ASSERT_EQ(manager.currentWeapon, 16);

  wheel.DisableAllChildren();  // what the J key does
  ASSERT_TRUE(wheel.Toggle);
  engine::SceneObject& icon = g.object("Icon0");
  ASSERT_TRUE(icon.active_in_hierarchy());
  icon.get_component<engine::Button>()->click();
  g.frame();
  EXPECT_FALSE(wheel.Toggle);
  EXPECT_FALSE(icon.active_in_hierarchy());
  EXPECT_EQ(wheel.GunIndex, 0);
  g.run_for(1.0);
  EXPECT_EQ(manager.currentWeapon, 15);
  EXPECT_EQ(wheel.GunIndex, -1);
}

TEST(DemoPlayer, TheLevelLabelCountsTheDemosOwnLevels) {
  DemoLevel2 level;
  EXPECT_EQ(level.g.component<engine::Text>("LevelLabel").text, "level 2 of 3");
}

}  // namespace
