// The exit portal and its touch points in a running level: the unlock, the interstitial, the
// load 0.3 s later at the spawn point, one load however often it is touched; and the label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/common/preference_keys.h"
#include "game/levels/level_menu.h"
#include "game/levels/level_scenes.h"
#include "game/levels/scene_portal.h"

namespace game {
namespace {

using testing::GameScene;
using testing::menu_game;

// A portal kind that stays shut until opened: UsePortal is overridable.
class ShutPortal : public ScenePortalMoveToNextLevel {
  GAME_COMPONENT(ShutPortal)

 public:
  // Only the added field is listed. Those of the base come with add_derived, which is how the
  // scene text further down can set m_destinationSceneName on a ShutPortal.
  static void describe(engine::TypeInfo<ShutPortal>& t) { t.field("open", &ShutPortal::open); }
  bool open = false;
  // Returning before the base call leaves the portal unused: nothing is unlocked or loaded and
  // isLoadingScene() stays false.
  void UsePortal() override {
    if (!open) {
      engine::log_info("The portal is shut");
      return;
    }
    ScenePortalMoveToNextLevel::UsePortal();
  }
};

void register_shut_portal() {
  // The static initializer runs once per process, so several tests may call this function without
  // registering the type twice.
  static const bool done = [] {
    game::register_game_types();  // the base first
    engine::TypeRegistry::instance().add_derived<ShutPortal, ScenePortalMoveToNextLevel>();
    return true;
  }();
  (void)done;
}

// From the menu into Level 1, so the advert manager of the menu is alive; the level start's
// interstitial has loaded.
void enter_level1(GameScene& g) {
  g.start("Menu");
  g.frame();
  g.scenes().load("Level1");
  // ASSERT macros return from the function they stand in, so this helper has to return void. A
  // failure here ends the helper, not the test that called it.
  ASSERT_GT(g.run_until_load(), 0);
  g.run_for(1);
  ASSERT_TRUE(AdManager::AdManagerComponent.get());
  ASSERT_TRUE(AdManager::AdManagerComponent.get()->interstitial);
}

// Looks the component up on each call. A reference kept across a scene load would point to a
// portal that no longer exists.
ScenePortalMoveToNextLevel& portal(GameScene& g) { return g.component<ScenePortalMoveToNextLevel>("Portal"); }

// Sets the position in one step. In the level, x = 10 lies in the portal's volume, x = -10 in the
// touch point's, and x = 0 in neither.
void walk_to(GameScene& g, float x) { g.object("Player").transform().set_position({x, 1, 0}); }

TEST(PortalScene, WalkingInUnlocksShowsTheAdvertAndLoadsTheNextLevelAtItsSpawnPoint) {
  GameScene g = menu_game();
  enter_level1(g);
  // Level1 is scene 1 of the build list, so the next one is 2. That number is stored as soon as
  // the level runs, but the unlock is written only when the portal is used.
  EXPECT_EQ(portal(g).nextSceneLoad, 2);
  EXPECT_EQ(g.prefs().get_int(kSceneToLoadKey, -1), 2);
  EXPECT_FALSE(g.prefs().has_key(kLevelAtKey));
  int uses = 0;
  portal(g).m_onUsePortal.add_listener([&] { ++uses; });

  walk_to(g, 10);
  const double used = g.run_until_line("Showing interstitial ad.", 1);
  ASSERT_GT(used, 0);
  EXPECT_EQ(g.prefs().get_int(kLevelAtKey, -1), 2) << "unlocked before the load";
  // The flag and the listener's count are read before the load, while the portal still exists.
  EXPECT_TRUE(portal(g).isLoadingScene());
  EXPECT_EQ(uses, 1);
  const double loaded = g.run_until_load(2);
  EXPECT_NEAR(loaded - used, 0.3, 2 * GameScene::kFrame);
  EXPECT_EQ(g.scene(), "Level2");
  const auto at = g.object("Player").transform().position();
  EXPECT_EQ(at, (engine::Vec3{5, 0, 2})) << "the player stands at \"FPS Player\"";
  EXPECT_EQ(g.prefs().get_int(kSceneToLoadKey, -1), 2) << "Level 2 has no portal to write it";
}

// Four attempts reach the portal before the load: entering it, the touch point, entering again and
// a direct call. Only the first may count, so the listener runs once.
TEST(PortalScene, TouchingThePortalAndTheTouchPointAgainAndAgainLoadsOneScene) {
  GameScene g = menu_game();
  enter_level1(g);
  int uses = 0;
  portal(g).m_onUsePortal.add_listener([&] { ++uses; });
  walk_to(g, 10);
  g.frames(2);
  walk_to(g, -10);  // the touch point fires the used portal: ignored
  g.frames(2);
  walk_to(g, 10);  // in again
  g.frames(2);
  portal(g).UsePortal();
  EXPECT_EQ(uses, 1);
  ASSERT_GT(g.run_until_load(1), 0);
  EXPECT_EQ(g.log.count("Showing interstitial ad."), 1);
  // A second use would leave one of the two advert lines behind, whichever way it went, so both
  // are counted.
  EXPECT_EQ(g.log.count("Interstitial ad is not ready yet."), 0);
  // The extra second gives a second load, if one had been started, the time to show up in the
  // count.
  g.run_for(1);
  EXPECT_EQ(g.scenes().load_generation(), 3u) << "menu, level 1, level 2: no second load";
}

TEST(PortalScene, OnlyTheRequiredTagUsesThePortal) {
  GameScene g = menu_game();
  enter_level1(g);
  // The volume is entered, but the tag no longer matches the required "Player", so nothing starts.
  g.object("Player").set_tag("Usable");
  walk_to(g, 10);
  g.frames(5);
  EXPECT_FALSE(portal(g).isLoadingScene());
  portal(g).set_requiredTag("Usable");
  // The player is still inside when the required tag changes. It steps out and in again so that
  // the portal gets a new entry to answer.
  walk_to(g, 0);
  g.frames(2);
  walk_to(g, 10);
  g.frames(2);
  EXPECT_TRUE(portal(g).isLoadingScene());
}

// The next level from Level1 is 2, and the stored value becomes the larger of the two: 1 is raised
// to 2, and 7 stays 7 when an early level is replayed.
struct UnlockCase {
  const char* name;
  int stored;  // -1: no "levelAt" yet
  int expected;
};
// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// struct's raw bytes. It must stay in the struct's namespace.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class PortalUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(PortalUnlock, LevelAtOnlyEverGrows) {
  GameScene g = menu_game();
  enter_level1(g);
  // Written after the level was entered and before the portal is called, so the portal's
  // comparison meets exactly this value.
  if (GetParam().stored >= 0) g.prefs().set_int(kLevelAtKey, GetParam().stored);
  portal(g).MoveToNextLevel();
  EXPECT_EQ(g.prefs().get_int(kLevelAtKey, -1), GetParam().expected);
  EXPECT_FALSE(portal(g).isLoadingScene()) << "MoveToNextLevel loads nothing";
  g.run_for(1);
  EXPECT_EQ(g.scene(), "Level1");
}

// The last argument makes the row's name part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PortalUnlock,
                         ::testing::Values(UnlockCase{"FirstFinish", -1, 2}, UnlockCase{"AlreadyThere", 2, 2},
                                           UnlockCase{"ReplayKeepsTheHigherLevel", 7, 7},
                                           UnlockCase{"BelowIsRaised", 1, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PortalScene, WithoutAnAdvertManagerTheLevelIsStillUnlockedAndLoaded) {
  GameScene g = menu_game();
  // Starting in Level1 skips the menu, which is where the advert manager comes from, so its slot
  // is empty.
  g.start("Level1");
  g.frame();
  ASSERT_FALSE(AdManager::AdManagerComponent.get());
  portal(g).UsePortal();
  ASSERT_GT(g.run_until_load(1), 0);
  EXPECT_EQ(g.scene(), "Level2");
  EXPECT_EQ(g.prefs().get_int(kLevelAtKey, -1), 2);
  // The first letter is left out so that both "Interstitial" and "interstitial" would match.
  EXPECT_TRUE(g.lines_with("nterstitial").empty());
}

TEST(PortalScene, TheLoadTextNamesTheSpawnPointOnlyWhenThereIsOne) {
  GameScene g = menu_game();
  g.start("Level1");
  g.frame();
  portal(g).set_spawnpointNameInDestinationScene("");
  portal(g).UsePortal();
  g.run_until_load(1);
  EXPECT_EQ(g.scene(), "Level2");
  EXPECT_EQ(g.object("Player").transform().position(), (engine::Vec3{0, 1, 0})) << "where the scene puts it";
  EXPECT_TRUE(g.lines_with("Spawn point").empty());

  // Back to Level1 for the second half. The portal is a new object with its defaults, so the name
  // has to be set again.
  g.scenes().load("Level1");
  g.run_until_load(1);
  g.frame();
  portal(g).set_spawnpointNameInDestinationScene("Nowhere");
  portal(g).UsePortal();
  g.run_until_load(1);
  EXPECT_EQ(g.scene(), "Level2") << "a missing spawn point still loads";
  EXPECT_THAT(g.lines_with("Spawn point"),
              ::testing::ElementsAre("W: Spawn point 'Nowhere' was not found in scene 'Level2'; the player stays "
                                     "where the scene puts it"));
}

TEST(PortalScene, AnUnknownDestinationIsLoggedAndTheLevelGoesOn) {
  GameScene g = menu_game();
  g.start("Level1");
  g.frame();
  // The load text joins scene and spawn point with "@", here 'Level9@FPS Player'. An unknown scene
  // is refused before anything is unloaded, so the level keeps running.
  portal(g).set_destinationSceneName("Level9");
  portal(g).UsePortal();
  g.run_for(1);
  EXPECT_EQ(g.scene(), "Level1");
  EXPECT_TRUE(g.log.contains(
      "Scene load 'Level9@FPS Player': scene 'Level9' is not in the build list; nothing is loaded"));
}

TEST(PortalScene, TheTouchPointHidesItsMarkerAndPlaysItsSoundWithOrWithoutAPortal) {
  for (bool with_portal : {true, false}) {
    GameScene g = menu_game();
    g.start("Level1");
    // Removed before the first frame, so the touch point never runs a frame with a portal in the
    // level.
    if (!with_portal) g.world.destroy(g.object("Portal"));
    g.frame();
    auto& sound = g.component<engine::AudioSource>("TouchPoint");
    // 8000 samples at 8000 Hz on one channel last one second, so the sound is still playing two
    // frames after the touch.
    sound.set_clip(std::make_shared<engine::AudioClip>("chime", 8000, 1, std::vector<int16_t>(8000, 1000)));
    walk_to(g, -10);
    g.frames(2);
    EXPECT_FALSE(g.world.find("Marker")) << with_portal;
    EXPECT_TRUE(sound.playing()) << with_portal;
    // The touch also uses the portal when there is one. Without it no load comes within the
    // second.
    EXPECT_EQ(g.run_until_load(1) > 0, with_portal);
  }
}

TEST(PortalScene, TheFirstPortalCreatedOwnsTheSlotAndEachAnswersItsOwnVolume) {
  register_shut_portal();
  std::string level = testing::kLevel1Scene;
  // A second, shut portal before the first in the file, and so created first.
  level.replace(level.find(R"(  {"id": "portal")"), 0, R"(  {"id": "shut", "name": "ShutPortal", "position": [0, 1, 20],
    "components": [{"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true},
                   {"type": "ShutPortal", "m_destinationSceneName": "Menu"}]},
)");
  auto scenes = testing::menu_and_levels();
  scenes["Level1"] = level;
  GameScene g({"Menu", "Level1", "Level2"}, scenes);
  g.start("Level1");
  g.frame();
  auto& shut = g.component<ShutPortal>("ShutPortal");
  // The slot holds a pointer to the base type, so a derived portal can own it and its override is
  // the one called.
  EXPECT_EQ(ScenePortalMoveToNextLevel::SPMTNL.get(), &shut);
  walk_to(g, -10);  // the touch point fires the slot's portal, through its own UsePortal
  g.frames(2);
  EXPECT_EQ(g.log.count("The portal is shut"), 1);
  EXPECT_FALSE(shut.isLoadingScene());
  walk_to(g, 10);  // the other portal answers its own volume
  g.frames(2);
  EXPECT_TRUE(portal(g).isLoadingScene());
  g.run_until_load(1);
  EXPECT_EQ(g.scene(), "Level2");
  EXPECT_FALSE(ScenePortalMoveToNextLevel::SPMTNL.get()) << "the slot counts as empty once its portal is gone";
}

TEST(LevelsTextScene, TheLabelShowsTheLevelOutOfTwentyThenGoes) {
  GameScene g = menu_game();
  g.start("Level1");
  g.frame();
  EXPECT_EQ(g.component<engine::Text>("Label").text, "level 1 of 20");
  // 6.9 and 7.1 stand on either side of the default wait of 7 s.
  g.run_until(6.9);
  EXPECT_TRUE(g.world.find("Label"));
  g.run_until(7.1);
  EXPECT_FALSE(g.world.find("Label"));
}

TEST(LevelsTextScene, TheTotalIsTextAndALabelWithoutTextStillGoes) {
  auto scenes = testing::menu_and_levels();
  scenes["Menu"] = R"({"format": 1, "objects": [
    {"id": "label", "name": "Label", "components": [{"type": "Text"}, {"type": "LevelsText", "TotalLevels": "twenty"}]},
    {"id": "bare", "name": "Bare", "components": [{"type": "LevelsText", "waitTime": 0}]}]})";
  GameScene g({"Menu", "Level1", "Level2"}, scenes);
  g.start("Menu");
  g.frame();
  // The menu is scene 0 of the build list, hence "level 0". The total is put into the label as it
  // stands, so it need not be a number.
  EXPECT_EQ(g.component<engine::Text>("Label").text, "level 0 of twenty");
  EXPECT_FALSE(g.component<LevelsText>("Bare").LevelTextObject);
  g.frame();  // a wait of 0 ends on the next frame
  g.frame();
  EXPECT_FALSE(g.world.find("Bare"));
}

}  // namespace
}  // namespace game
