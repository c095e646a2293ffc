// The menu in a running game, driven by input scripts: the level lock, continuing a saved game
// or starting afresh, the button with an advert, the timed scene, the store links and quit.
#include <gmock/gmock.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/ads/ad_manager.h"
#include "game/audio/soundtrack_list.h"
#include "game/common/preference_keys.h"
#include "game/levels/level_scenes.h"
#include "game/levels/scene_buttons.h"
#include "game/levels/scene_portal.h"

namespace game {
namespace {

using testing::GameScene;
using testing::menu_game;

// The doubled braces are fmt's escape for literal ones, so click_at(0.1, "Canvas/Level2") gives
// {"at": 0.1, "click": "Canvas/Level2"}.
std::string click_at(double at, const std::string& path) {
  return fmt::format(R"({{"at": {}, "click": "{}"}})", at, path);
}
// Joins the events with ", " and puts no separator before the first, so an empty list still gives
// a well-formed "events": [].
std::string script(const std::vector<std::string>& events) {
  std::string list;
  for (const auto& e : events) list += (list.empty() ? "" : ", ") + e;
  return R"({"format": 1, "events": [)" + list + "]}";
}

// Takes the object's bare name, "Level2", where a script clicks by its path, "Canvas/Level2".
bool pressable(GameScene& g, const std::string& name) { return g.component<engine::Button>(name).interactable; }

// A button can be pressed when the stored level is at least its own number: 2 opens both, and so
// does 21, which is far above the levels built here. With nothing stored the menu behaves as if 1
// were stored, while a stored 0 locks even the first button, so "absent" and "zero" must stay two
// different cases.
TEST(MenuScene, TheLevelButtonsAboveLevelAtAreLocked) {
  struct Row {
    int level_at;  // -1: none stored
    bool level1, level2;
  };
  for (const Row& row : {Row{-1, true, false}, Row{1, true, false}, Row{2, true, true}, Row{21, true, true},
                         Row{0, false, false}}) {
    GameScene g = menu_game();
    // The key is left unwritten for -1, so that row tests the menu's own default.
    if (row.level_at >= 0) g.prefs().set_int(kLevelAtKey, row.level_at);
    g.start("Menu");
    g.frame();
    EXPECT_EQ(pressable(g, "Level1"), row.level1) << row.level_at;
    EXPECT_EQ(pressable(g, "Level2"), row.level2) << row.level_at;
    EXPECT_EQ(g.app().target_frame_rate(), 60);
  }
}

TEST(MenuScene, FinishingLevelOneOpensTheSecondButtonAndALockedButtonDoesNothing) {
  GameScene g = menu_game();
  g.start("Menu");
  // The click on the locked button comes first. Stopping at 0.15, between the two clicks, shows
  // its effect alone.
  g.play_script(script({click_at(0.1, "Canvas/Level2"), click_at(0.2, "Canvas/Level1")}));
  g.run_until(0.15);
  EXPECT_EQ(g.scene(), "Menu") << "level 2 is locked";
  // run_until_load gives the time of the load, and a value that is not above zero when none came
  // within the limit; hence the comparison with 0.
  ASSERT_GT(g.run_until_load(1), 0);
  EXPECT_EQ(g.scene(), "Level1");
  g.frame();
  // Using the portal stores the new level in the preferences. The same game then goes back to the
  // menu, so the buttons are judged by what the portal wrote and not by a value set in the test.
  g.component<ScenePortalMoveToNextLevel>("Portal").UsePortal();
  g.run_until_load(1);
  g.scenes().load("Menu");
  g.run_until_load(1);
  g.frame();
  EXPECT_TRUE(pressable(g, "Level1"));
  EXPECT_TRUE(pressable(g, "Level2"));
}

// Both rounds press the same button and end in Level2, so the scene's name cannot tell them apart.
// The player's position can: the saved game puts it at the spawn point, {5, 0, 2}, and a fresh
// start leaves it where the scene places it, {0, 1, 0}.
TEST(MenuScene, ALevelButtonContinuesItsSlotsSavedGameOrStartsTheLevelAfresh) {
  for (bool saved : {true, false}) {
    GameScene g = menu_game();
    g.prefs().set_int(kLevelAtKey, 2);
    if (saved) {
      // The save is made from inside Level2, before the menu is started, so that slot 2 is already
      // filled when its button is pressed.
      g.start("Level2");
      ASSERT_TRUE(g.saves().save_game(2, "FPS Player"));  // a resumed game starts at its spawn point
    }
    g.start("Menu");
    g.play_script(script({click_at(0.5, "Canvas/Level2")}));
    ASSERT_GT(g.run_until_load(1), 0);
    EXPECT_EQ(g.scene(), "Level2");
    const engine::Vec3 expected = saved ? engine::Vec3{5, 0, 2} : engine::Vec3{0, 1, 0};
    EXPECT_EQ(g.object("Player").transform().position(), expected) << saved;
    EXPECT_EQ(g.log.contains("Saved game of slot 2 restored"), saved);
  }
}

TEST(MenuScene, TheLoadingScreenAndTheClickListComeFirst) {
  GameScene g = menu_game();
  g.start("Menu");
  g.frame();
  // Called directly, with no frame before the checks: the loading screen and the listener's object
  // must be there while the load is still pending. The load itself takes place in the next frame.
  g.component<ClickScene>("Menu").LoadSceneOnClick(1);
  EXPECT_TRUE(g.world.find("Loading"));
  EXPECT_TRUE(g.world.find("Clicked"));
  EXPECT_TRUE(g.scenes().load_pending());
  g.frame();
  EXPECT_EQ(g.scene(), "Level1");
}

TEST(MenuScene, TheMenuMusicEndsWithTheMenuAndTheLevelsOwnListTakesOver) {
  for (const char* button : {"Canvas/Level1", "Canvas/Level1AD"}) {
    auto scenes = testing::menu_and_levels();
    std::string level = scenes["Level1"];
    // The last "]}" of the scene text closes its object list, so inserting just before it appends
    // one more object. The leading comma separates it from the object before.
    level.replace(level.rfind("]}"), 0,
                  R"(, {"id": "music", "name": "LevelMusic", "components": [{"type": "SoundtrackListInstance"}]})");
    scenes["Level1"] = level;
    GameScene g({"Menu", "Level1", "Level2"}, scenes);
    g.start("Menu");
    g.frame();
    // This pointer is only tested for null. The slot is read again after the load, because the
    // menu's object is gone by then.
    SoundtrackListInstance* menu_music = SoundtrackListInstance::Saver.get();
    ASSERT_TRUE(menu_music);
    g.play_script(script({click_at(g.now() + 0.1, button)}));
    ASSERT_GT(g.run_until_load(1), 0) << button;
    EXPECT_FALSE(g.world.find("MenuMusic")) << button;
    ASSERT_TRUE(SoundtrackListInstance::Saver.get()) << button;
    EXPECT_EQ(SoundtrackListInstance::Saver.get()->object().name(), "LevelMusic") << button;
  }
}

// The load must not depend on the advert: with one loaded or not, the scene changes 0.3 s after
// the press. Only the logged line differs.
TEST(MenuScene, AnAdvertButtonShowsTheInterstitialAndLoadsThreeTenthsOfASecondLater) {
  for (bool ready : {true, false}) {
    GameScene g = menu_game();
    g.prefs().set_int(kLevelAtKey, 2);
    g.start("Menu");
    g.frame();
    if (ready) {
      // The request needs time to complete, so a second passes before the button is pressed.
      AdManager::AdManagerComponent.get()->RequestInterstitial();
      g.run_for(1);
    }
    g.play_script(script({click_at(g.now() + 0.1, "Canvas/Level2AD")}));
    // The advert's line marks the moment of the press. Both it and the load are only seen at frame
    // steps, which is why the difference may be off by two frames.
    const double pressed =
        g.run_until_line(ready ? "Showing interstitial ad." : "Interstitial ad is not ready yet.", 1);
    ASSERT_GT(pressed, 0) << ready;
    // Read before the load, since the component belongs to the menu and goes with it.
    EXPECT_EQ(g.component<ClickSceneAD>("Menu").SceneToLoad, 2);
    const double loaded = g.run_until_load(1);
    EXPECT_NEAR(loaded - pressed, 0.3, 2 * GameScene::kFrame) << ready;
    EXPECT_EQ(g.scene(), "Level2");
  }
}

TEST(MenuScene, ASecondAdvertButtonPressWithinTheWaitLoadsTheLastPressedLevel) {
  GameScene g = menu_game();
  g.start("Menu");
  g.frame();
  auto& button = g.component<ClickSceneAD>("Menu");
  // Both presses share the one SceneToLoad field. The first wait ends 0.3 s after the first press,
  // 0.2 s after the second, and by then the field holds 2.
  button.LoadSceneOnClick(1);
  g.run_for(0.1);
  button.LoadSceneOnClick(2);
  EXPECT_EQ(button.SceneToLoad, 2);
  g.run_until_load(1);
  EXPECT_EQ(g.scene(), "Level2") << "the first wait ends first and loads the last press";
  // One load for the menu and one for Level2; Level1 was never entered.
  EXPECT_EQ(g.scenes().load_generation(), 2u);
}

TEST(MenuScene, ATimedSceneLoadsAfterItsWaitAndNeverFromASavedGame) {
  auto scenes = testing::menu_and_levels();
  scenes["Menu"] = R"({"format": 1, "objects": [
    {"id": "intro", "name": "Intro", "components": [{"type": "LoadSceneWithTime", "waitTime": 5, "sceneNo": 2}]}]})";
  GameScene g({"Menu", "Level1", "Level2"}, scenes);
  g.start("Level2");
  // Slot 2 gets a saved game on purpose. If the timed load restored it, the player would stand at
  // {5, 0, 2} instead of {0, 1, 0}.
  ASSERT_TRUE(g.saves().save_game(2, "FPS Player"));
  g.run_for(1);
  g.start("Menu");
  const double started = g.now();
  // The limit of 6 s leaves room for the 5 s wait and still ends the run if no load comes.
  const double loaded = g.run_until_load(6);
  EXPECT_NEAR(loaded - started, 5.0, 2 * GameScene::kFrame);
  EXPECT_EQ(g.scene(), "Level2");
  EXPECT_EQ(g.object("Player").transform().position(), (engine::Vec3{0, 1, 0}));
  EXPECT_FALSE(g.log.contains("Saved game of slot 2 restored"));
}

TEST(MenuScene, TheStoreLinksAreExactAndQuitStopsTheGame) {
  GameScene g = menu_game();
  g.start("Menu");
  g.play_script(script({click_at(0.1, "Canvas/Rate"), click_at(0.2, "Canvas/More"), click_at(0.3, "Canvas/Quit")}));
  // Stops between the second and the third click, so both links are open and quit has not yet been
  // asked for.
  g.run_until(0.25);
  EXPECT_THAT(g.app().opened_links(), ::testing::ElementsAre("market://details?id=com.nightwatch.horror",
                                                             "market://search?q=pub:Vorq+Games"));
  EXPECT_FALSE(g.app().quit_requested());
  g.run_until(0.35);
  EXPECT_TRUE(g.app().quit_requested());
}

TEST(MenuScene, ALevelOutsideTheBuildListIsLoggedAndNothingLoads) {
  GameScene g = menu_game();
  g.start("Menu");
  g.frame();
  // The valid numbers are 0 to 2. One call goes past the end and one below zero, as each side
  // needs its own check.
  g.component<ClickScene>("Menu").LoadSceneOnClick(7);
  g.component<ClickScene>("Menu").LoadSceneOnClick(-1);
  g.run_for(0.5);
  EXPECT_EQ(g.scene(), "Menu");
  EXPECT_TRUE(g.log.contains("Scene 7 cannot be loaded: the build list has 3 scenes"));
  EXPECT_TRUE(g.log.contains("Scene -1 cannot be loaded: the build list has 3 scenes"));
}

}  // namespace
}  // namespace game
