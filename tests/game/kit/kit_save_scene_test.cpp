// Saved games and the kit: a level written as a scene file, saved into its slot, reloaded by
// the death fade from the slot with the kit player's state given back; without a saved game
// the same fade reloads the scene as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/user_interface.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_player.h"
#include "game/kit/kit_save.h"
#include "game/kit/weapon_manager.h"
#include "platform/save/save_games.h"
#include "support/test_world.h"

namespace {

using namespace engine;

// A complete level is written to disk as a scene file, because a reload has to rebuild the player,
// weapons and fade from data, which objects made in code would not survive. SavedLevel sets up the
// folders, services and save hooks around it and loads it. The tests then change the player's
// state, with or without saving it to slot 0, let the player die and wait for the fade to reload
// the scene. What they read afterwards comes either from the slot or from the values here: player
// at the origin, pistol owned, rifle not owned and empty.
constexpr const char* kLevel = R"({"format": 1, "objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1.03, 0], "components": [
    {"type": "CharacterMover", "radius": 0.4, "height": 2}, {"type": "PlayerWalker"}, {"type": "KitPlayer"}]},
  {"id": "cam", "name": "Main Camera", "components": [{"type": "Camera", "main": true},
    {"type": "CameraControl", "playerObj": {"object": "player"}, "weaponObj": {"object": "weapons"}},
    {"type": "MouseLook", "smoothSpeed": 0}],
   "children": [{"id": "weapons", "name": "Weapons",
     "components": [{"type": "WeaponManager", "weaponOrder": [{"object": "w0"}, {"object": "w1"}]}],
     "children": [
       {"id": "w0", "name": "Pistol", "components": [{"type": "Weapon", "weaponNumber": 0, "haveWeapon": true, "ammo": 12}]},
       {"id": "w1", "name": "Rifle", "components": [{"type": "Weapon", "weaponNumber": 1, "ammo": 0, "magazineSize": 5}]}]}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "fade", "name": "Fade", "components": [{"type": "Image"}, {"type": "LevelLoadFade", "fadeInOnStart": false}]}]}
]})";

struct SavedLevel {
  std::filesystem::path dir;
  testing_support::TestWorld tw;
  SceneManager* scenes = nullptr;
  platform::SaveGameSystem* saves = nullptr;

  SavedLevel() {
    // The fixture's own address in the name keeps fixtures that are alive together in separate
    // folders.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("kit-save-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir / "content" / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before load_now reads it.
    std::ofstream(dir / "content" / "scenes" / "Test.json") << kLevel;
    tw.settings();
    tw.set_content_dir((dir / "content").string());
    auto& folder = tw->add_service(std::make_unique<DataFolder>("kit-save-test"));
    folder.set_data_dir(dir / "data");
    std::filesystem::create_directories(dir / "data");
    Input::install(tw.world());
    Physics::install(tw.world());
    UserInterface::install(tw.world());
    scenes = &tw->add_service(std::make_unique<SceneManager>(tw.world()));
    saves = &tw->add_service(std::make_unique<platform::SaveGameSystem>(tw.world()));
    game::install_kit_save_hooks(tw.world());
    // Comes last because the load needs the content folder and scene file, and the loaded level is
    // meant to run with the services and save hooks in place.
    EXPECT_TRUE(scenes->load_now("Test"));
  }
  ~SavedLevel() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Looked up anew at each call, since a reload replaces the objects and a reference kept from
  // before it would dangle.
  game::KitPlayer& kit() { return *tw.by_id("player")->get_component<game::KitPlayer>(); }
  game::WeaponManager& manager() { return *tw.by_id("weapons")->get_component<game::WeaponManager>(); }
  // The first frame notices the death, 1.3 s outlasts the 1.2 s fade and its reload, and the last
  // two frames let the new scene run before it is read.
  void die_and_wait() {
    kit().hitPoints = 0;
    tw.frame();
    tw.run_for(1.3);
    tw.frames(2);
  }
};

TEST(KitSave, TheDeathFadeReloadsFromTheSlotWithThePlayersState) {
  SavedLevel level;
  level.tw.frames(2);
  level.tw.by_id("player")->transform().set_position({3, 1.03f, 2});
  level.kit().hitPoints = 57;
  // Seven rounds fill the magazine of 5 and leave 2 in reserve; the shot below then makes it 4 and
  // 2.
  level.manager().pick_up_weapon(1, 7);
  level.tw.run_for(0.5);
  ASSERT_EQ(level.manager().currentWeapon, 1);
  ASSERT_TRUE(level.manager().fire_current());  // 4 in the magazine, 2 in reserve
  ASSERT_TRUE(level.saves->save_game(0, ""));
  ASSERT_TRUE(level.saves->has_saved_game(0));

  // The player dies with 0 hit points after the save, so the 57 found later can only have come
  // from the slot.
  level.die_and_wait();
  EXPECT_EQ(level.scenes->load_generation(), 2u);
  EXPECT_TRUE(level.tw.log.contains("Saved game of slot 0 restored"));
  EXPECT_FALSE(level.kit().dead);
  EXPECT_FLOAT_EQ(level.kit().hitPoints, 57.0f);
  EXPECT_NEAR(level.tw.by_id("player")->transform().position().x, 3.0f, 0.01f);
  EXPECT_NEAR(level.tw.by_id("player")->transform().position().z, 2.0f, 0.01f);
  // Fetched after the reload. The restore further down writes into the running scene without
  // loading it again, so this pointer stays good to the end of the test.
  game::Weapon* rifle = level.manager().weapon(1);
  ASSERT_TRUE(rifle);
  EXPECT_TRUE(rifle->haveWeapon);
  EXPECT_EQ(rifle->roundsInMagazine, 4);
  EXPECT_EQ(rifle->roundsInReserve, 2);
  EXPECT_EQ(level.manager().currentWeapon, 1);
  EXPECT_TRUE(rifle->object().active_self());

  // A slot written before magazines counts a total: it fills the magazine first.
  auto old = game::capture_kit_player(level.tw.world());
  ASSERT_TRUE(old);
  for (auto& a : old->ammunition) {
    // With -1 as the last value, the 9 is taken as a total: 5 go into the magazine and the other 4
    // into reserve.
    if (a.weapon == 1) a = {1, 9, -1};
  }
  game::restore_kit_player(level.tw.world(), *old);
  EXPECT_EQ(rifle->roundsInMagazine, 5);
  EXPECT_EQ(rifle->roundsInReserve, 4);
}

TEST(KitSave, WithoutASavedGameTheFadeReloadsTheSceneAsItWas) {
  SavedLevel level;
  level.tw.frames(2);
  // The move and the rifle are never saved, so both must be gone after the reload.
  level.tw.by_id("player")->transform().set_position({3, 1.03f, 2});
  level.manager().pick_up_weapon(1, 7);
  level.die_and_wait();
  EXPECT_EQ(level.scenes->load_generation(), 2u);
  EXPECT_FALSE(level.tw.log.contains("Saved game of slot 0 restored"));
  // The scene file sets no hit points, so this is the component's own starting value.
  EXPECT_FLOAT_EQ(level.kit().hitPoints, 100.0f);
  EXPECT_NEAR(level.tw.by_id("player")->transform().position().x, 0.0f, 0.01f);
  EXPECT_FALSE(level.manager().weapon(1)->haveWeapon);
}

TEST(KitSave, NothingToCaptureWithoutAKitPlayer) {
  // A bare world with no scene loaded: the capture returns an empty optional.
  testing_support::TestWorld tw;
  EXPECT_FALSE(game::capture_kit_player(tw.world()).has_value());
}

}  // namespace
