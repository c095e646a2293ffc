// The menus in a running game: settings saved and applied at once, a locked level's button
// saying why, Continue resuming the latest saved game, and the pause menu's questions.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/app/quality.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/menu/game_settings.h"
#include "game/menu/main_menu_parts.h"
#include "game/menu/menu_scene_parts.h"
#include "game/menu/pause_menu.h"
#include "game/menu/settings_menu.h"

namespace game {
namespace {

using testing::GameScene;
using testing::menu_parts_game;

// Wraps the event objects in the envelope that play_script takes, so a test writes only its
// events. The text goes in as it is: two or more events need their own commas between them, as in
// the Escape test of the pause menu.
std::string script(const std::string& events) { return R"({"format": 1, "events": [)" + events + "]}"; }

TEST(SettingsScene, AVolumeChangeIsSavedAndReachesTheMixerAtOnce) {
  GameScene g = menu_parts_game();
  g.start("Level1");
  g.frame();
  auto& audio = g.world.service<engine::Audio>();
  engine::AudioSource& effect = g.object("Player").add_component<engine::AudioSource>();
  EXPECT_FLOAT_EQ(audio.volume_setting_for(effect), 1.0f);
  // The sound starts at factor 1, so two steps down to 80 make one step 10 points. The store holds
  // whole percents and the mixer a factor: 80 becomes 0.8.
  auto& row = g.component<SettingRow>("Master");
  row.Decrease();
  row.Decrease();
  // The fallback of -1 lies outside the volume range, so a key that was not stored fails here
  // instead of passing as a default.
  EXPECT_EQ(g.prefs().get_int(kMasterVolumeKey, -1), 80);
  EXPECT_FLOAT_EQ(audio.volumes().master, 0.8f);
  EXPECT_FLOAT_EQ(audio.volume_setting_for(effect), 0.8f);
  EXPECT_EQ(g.component<engine::Text>("Master").text, "80%");
  // An effect's volume is master times effects: 0.8 * 0.5 = 0.4. The master change above must
  // therefore still be in force.
  ASSERT_TRUE(write_setting(g.world, *find_setting(kEffectsVolumeKey), 50));
  EXPECT_FLOAT_EQ(audio.volume_setting_for(effect), 0.4f);
  // Music plays through the mixer's music group: the effects volume leaves it alone.
  EXPECT_FLOAT_EQ(audio.volumes().music, 1.0f);
  // Pushed past its range it stops at the end, and the store keeps the end.
  ASSERT_TRUE(write_setting(g.world, *find_setting(kMasterVolumeKey), 140));
  EXPECT_EQ(g.prefs().get_int(kMasterVolumeKey, -1), 100);
}

TEST(SettingsScene, SavedSettingsApplyWhenTheGameStarts) {
  GameScene first = menu_parts_game();
  // Written straight to the store, past write_setting, so it is the start of the second game that
  // has to turn 30 into a music volume of 0.3 and 200 into a mouse scale of 2.
  first.prefs().set_int(kMusicVolumeKey, 30);
  first.prefs().set_int(kLookMouseKey, 200);
  // A second game over the same data folder, as the next launch would be.
  engine::World second;
  engine::EngineOptions options;
  options.content_dir = (first.tmp / "content").string();
  options.data_dir = (first.tmp / "data").string();
  engine::LoadErrors errors;
  // The engine goes in before the game, and a failure of either ends the test, because the lookups
  // below need the services of a fully installed world.
  ASSERT_TRUE(engine::install_engine(second, options, errors));
  ASSERT_TRUE(install_game(second, {}));
  EXPECT_FLOAT_EQ(second.service<engine::Audio>().volumes().music, 0.3f);
  EXPECT_FLOAT_EQ(second.service<engine::Input>().look_settings().mouse_scale, 2.0f);
}

TEST(SettingsScene, ALookSpeedChangeReachesTheLookAndTouchAndMouseStayApart) {
  struct Row {
    int mouse, touch, invert;
    float expect_x, expect_y;  // "Mouse X" and "Mouse Y" per the script's pointer motion of [10, 4]
  };
  // The expected values are factors on the scripted motion. In the last row mouse 50 with invert 1
  // gives 10 * 0.5 = 5 for x and 4 * -0.5 = -2 for y: inverting touches y alone.
  for (const Row& r : {Row{100, 100, 0, 1.0f, 1.0f}, Row{200, 50, 0, 2.0f, 2.0f}, Row{50, 300, 1, 0.5f, -0.5f}}) {
    // A new game for each row, so no setting carries over from the row before.
    GameScene g = menu_parts_game();
    g.start("Level1");
    // The settings are written after the level has started, which shows that a change reaches the
    // running look without a reload.
    write_setting(g.world, *find_setting(kLookMouseKey), r.mouse);
    write_setting(g.world, *find_setting(kLookTouchKey), r.touch);
    write_setting(g.world, *find_setting(kInvertLookKey), r.invert);
    g.play_script(script(R"({"frame": 1, "mouse": [10, 4]})"));
    g.frame();
    const auto& input = g.world.service<engine::Input>();
    const float base_x = 10.0f, base_y = 4.0f;
    EXPECT_FLOAT_EQ(input.pointer_delta().x, base_x * r.expect_x) << r.mouse;
    EXPECT_FLOAT_EQ(input.pointer_delta().y, base_y * r.expect_y) << r.mouse;
    // Mouse and touch differ in two of the rows, so a scale read from the wrong key shows up:
    // mouse 50 with touch 300 must leave the touch scale at 3.
    EXPECT_FLOAT_EQ(input.look_settings().touch_scale, float(r.touch) / 100.0f);
  }
}

TEST(SettingsScene, QualityIsAutomaticByMemoryOrTheChosenLevel) {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  auto& quality = g.world.service<engine::QualitySettings>();
  const SettingInfo& info = *find_setting(kQualityKey);
  // Automatic is stored as -1 and the levels count from 0. The memory size decides what automatic
  // means, so it is set before the first step: with 2048 MB automatic ends up at level 6.
  g.app().set_device_memory_mb(2048);
  EXPECT_EQ(setting_value_text(g.world, info, read_setting(g.world, info)), "Automatic");
  ASSERT_TRUE(step_setting(g.world, info, +1));  // automatic -> the first level
  EXPECT_EQ(quality.current_level(), 0);
  EXPECT_EQ(setting_value_text(g.world, info, 0), "Very Low");
  ASSERT_TRUE(step_setting(g.world, info, -1));  // back to automatic: the project's default level
  EXPECT_EQ(quality.current_level(), 6);
  // The level is read again only after the setting has been written, so this does not claim that a
  // new memory size moves the level by itself.
  g.app().set_device_memory_mb(6000);
  // A step down from -1 has no lower value to go to and comes out at level_count() - 1.
  ASSERT_TRUE(step_setting(g.world, info, -1));  // wraps round to the last level
  EXPECT_EQ(quality.current_level(), quality.level_count() - 1);
  // The same stored value as before, -1, now gives another level, because the device reports 6000
  // MB instead of 2048.
  ASSERT_TRUE(write_setting(g.world, info, -1));
  EXPECT_EQ(quality.current_level(), kHighMemoryQualityLevel);
}

TEST(MainMenuScene, ALockedLevelsButtonIsMarkedAndSaysWhatOpensIt) {
  GameScene g = menu_parts_game();
  // Has to be stored before the menu starts. With 2, levels 1 and 2 are open and level 3 is the
  // first locked one.
  g.prefs().set_int("levelAt", 2);
  g.start("Menu");
  g.frame();
  // The marks count from 0 while the levels count from 1: marks[2] belongs to Level3.
  const auto& marks = g.component<LevelLockNotice>("Menu").lockMarks;
  EXPECT_FALSE(marks[0]->active_self());
  EXPECT_FALSE(marks[1]->active_self());
  EXPECT_TRUE(marks[2]->active_self());
  EXPECT_FALSE(g.world.find("LockMessage"));
  // A locked button is also dimmed: its red falls below half, while an open level's image keeps
  // the full 1.0.
  EXPECT_LT(g.component<engine::Image>("Level3").color.r, 0.5f);
  EXPECT_FLOAT_EQ(g.component<engine::Image>("Level2").color.r, 1.0f);
  g.play_script(script(R"({"frame": 1, "click": "Canvas/Level3"})"));
  g.frame();
  EXPECT_EQ(g.scene(), "Menu");
  // The text names the level before the locked one: 3 gives "Finish level 2".
  EXPECT_EQ(LevelLockNotice::message_for(3), "Finish level 2 to unlock level 3");
  EXPECT_EQ(g.component<engine::Text>("LockMessage").text, "Finish level 2 to unlock level 3");
  EXPECT_EQ(g.log.count("Level 3 is locked: Finish level 2 to unlock level 3"), 1);
  // Long enough to outlast the message. The load check afterwards shows that the click on the
  // locked button has not queued a load in the meantime either.
  g.run_for(2.1);
  EXPECT_FALSE(g.world.find("LockMessage")) << "the message goes after messageTime";
  EXPECT_FALSE(g.scenes().load_pending());
}

TEST(MainMenuScene, ContinueIsHiddenWithoutASavedGame) {
  GameScene g = menu_parts_game();
  g.start("Menu");
  g.frame();
  EXPECT_FALSE(g.world.find("Continue"));
  EXPECT_EQ(g.component<ContinueGame>("Menu").latest_slot(), -1);
  // The button is hidden, so the method is called directly: with no slot to load (-1) it must
  // leave the scene as it is.
  g.component<ContinueGame>("Menu").Continue();
  g.frame();
  EXPECT_EQ(g.scene(), "Menu");
}

TEST(MainMenuScene, ContinueLoadsTheLatestSavedGame) {
  // Both orders are tried, so a choice that went by slot number would fail in one of the two
  // rounds.
  for (int newest : {1, 2}) {
    GameScene g = menu_parts_game();
    g.prefs().set_int("levelAt", 3);
    for (int slot : {1, 2}) {
      // Slot 1 is saved in Level1 and slot 2 in Level2, so the scene that loads later tells which
      // slot was taken.
      g.start("Level" + std::to_string(slot));
      ASSERT_TRUE(g.saves().save_game(slot, "FPS Player"));
    }
    // The other slot is older by an hour.
    const int older = newest == 1 ? 2 : 1;
    const auto now = std::filesystem::last_write_time(g.saves().slot_file(newest));
    // The two saves are written shortly after one another, so the gap is made by hand. With newest
    // 1, slot 2 is set back an hour and Continue must pick slot 1, which shows that the file time
    // decides.
    std::filesystem::last_write_time(g.saves().slot_file(older), now - std::chrono::hours(1));
    g.start("Menu");
    g.frame();
    ASSERT_TRUE(g.world.find("Continue"));
    EXPECT_EQ(g.component<engine::Text>("Continue").text, "Level " + std::to_string(newest));
    g.play_script(script(R"({"frame": 1, "click": "Canvas/Continue"})"));
    ASSERT_GT(g.run_until_load(1), 0);
    EXPECT_EQ(g.scene(), "Level" + std::to_string(newest));
    EXPECT_EQ(g.log.count("Saved game of slot " + std::to_string(newest) + " restored"), 1);
  }
}

// A game in Level1, already paused by a scripted tap of P. The menu pointer refers to a component
// of that scene, so use it only until another scene has loaded; after a load the tests go on with
// g alone.
struct Paused {
  GameScene g = menu_parts_game();
  PauseMenu* menu = nullptr;
  Paused() {
    g.start("Level1");
    g.frame();
    g.play_script(script(R"({"frame": 1, "tap": "p"})"));
    g.frame();
    menu = &g.component<PauseMenu>("Pause");
  }
};

TEST(PauseMenuScene, PStopsTimeAndResumeBringsItBack) {
  Paused p;
  EXPECT_TRUE(p.menu->paused());
  EXPECT_EQ(p.g.world.time().time_scale, 0.0f);
  EXPECT_TRUE(p.g.world.find("Screen"));
  // now() is game time. With a time scale of 0 ten frames add nothing to it, so the comparison can
  // be exact.
  const double t = p.g.now();
  p.g.frames(10);
  EXPECT_EQ(p.g.now(), t);
  p.menu->Resume();
  EXPECT_EQ(p.g.world.time().time_scale, 1.0f);
  EXPECT_FALSE(p.g.world.find("Screen"));
}

TEST(PauseMenuScene, RestartAndMainMenuAskFirstAndOnlyAYesActs) {
  struct Row {
    bool restart;
    const char* question;
    const char* yes;
  };
  for (const Row& r : {Row{true, PauseMenu::kRestartQuestion, "Restart"}, Row{false, PauseMenu::kMainMenuQuestion, "Leave"}}) {
    Paused p;
    r.restart ? p.menu->AskRestart() : p.menu->AskMainMenu();
    // Several frames pass with the question open, to show that asking alone does not start a load
    // even a little later.
    p.g.frames(3);
    EXPECT_EQ(p.g.component<engine::Text>("Question").text, r.question);
    EXPECT_EQ(p.g.component<engine::Text>("Yes").text, r.yes);
    EXPECT_FALSE(p.g.world.find("Panel"));
    EXPECT_FALSE(p.g.scenes().load_pending()) << "nothing happens until the answer";
    // Cancel goes back one step, to the panel, and keeps the game paused. The question is then
    // asked again, so it also has to work a second time.
    p.menu->Cancel();
    EXPECT_TRUE(p.g.world.find("Panel"));
    EXPECT_FALSE(p.g.world.find("Confirm"));
    EXPECT_TRUE(p.menu->paused());
    r.restart ? p.menu->AskRestart() : p.menu->AskMainMenu();
    // The time scale is checked before the load is run: Confirm itself must put it back, not the
    // arrival of the new scene.
    p.menu->Confirm();
    EXPECT_EQ(p.g.world.time().time_scale, 1.0f) << "the next scene runs at normal speed";
    ASSERT_GT(p.g.run_until_load(1), 0);
    EXPECT_EQ(p.g.scene(), r.restart ? "Level1" : "Menu");
  }
}

TEST(PauseMenuScene, RestartGoesBackToTheLevelsSavedGameWhenThereIsOne) {
  Paused p;
  // Saved while paused in Level1, so slot 1 holds the level that is being restarted. The scene
  // name would be Level1 with or without the save; the log line is what tells a restored game from
  // a fresh start.
  ASSERT_TRUE(p.g.saves().save_game(1, "FPS Player"));
  p.menu->AskRestart();
  p.menu->Confirm();
  ASSERT_GT(p.g.run_until_load(1), 0);
  EXPECT_EQ(p.g.log.count("Saved game of slot 1 restored"), 1);
}

TEST(PauseMenuScene, EscapeStepsBackOutOfTheQuestionAndTheSettingsBeforeResuming) {
  Paused p;
  p.menu->AskMainMenu();
  // Script frames count from the start of the run.
  const uint64_t f = p.g.world.time().frame;
  // Paused has already run some frames, hence the offsets from f. Escape falls in the single
  // frame() below, at f + 1. The settings are opened after it, and frames(2) then runs f + 2 and f
  // + 3, where the pause toggle lands. Doubled braces are literal ones for fmt.
  p.g.play_script(script(fmt::format(R"({{"frame": {}, "tap": "escape"}}, {{"frame": {}, "toggle": "pause"}})", f + 1,
                                     f + 3)));
  p.g.frame();
  EXPECT_FALSE(p.menu->asking());
  EXPECT_TRUE(p.menu->paused());
  p.menu->OpenSettings();
  EXPECT_TRUE(p.g.world.find("Settings"));
  EXPECT_FALSE(p.g.world.find("Panel"));
  p.g.frames(2);  // the on-screen pause button: back from the settings
  EXPECT_FALSE(p.g.world.find("Settings"));
  EXPECT_TRUE(p.g.world.find("Panel"));
  EXPECT_TRUE(p.menu->paused());
}

TEST(PauseMenuScene, LeavingTheSceneWhilePausedGivesTheTimeBack) {
  Paused p;
  // The load bypasses Resume and Confirm, so the time scale of 1 has to come from the paused menu
  // going away with its scene.
  p.g.scenes().load("Level2");
  p.g.frame();
  EXPECT_EQ(p.g.scene(), "Level2");
  EXPECT_EQ(p.g.world.time().time_scale, 1.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(MainMenuScene, OnThePhoneATapOnALockedLevelSaysWhyAndATapOnSettingsOpensThem) {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  g.app().set_screen({2400, 1080, 400.0f, true});
  // This test stores no levelAt, so level 2 is still locked here.
  g.start("MainMenu");
  g.frame();
  // The first tap lasts from f + 1 to f + 3 and the second from f + 5 to f + 7. frames(4) stops at
  // f + 4, between the two, where the lock message is checked; frames(5) runs on to f + 9, when
  // the settings must be open.
  const uint64_t f = g.world.time().frame;
  // Level 2's button sits in the middle of the row; Settings at the right of the bottom row.
  g.play_script(script(fmt::format(
      R"({{"frame": {}, "touch_down": 1, "position": [0.5, 0.463]}}, {{"frame": {}, "touch_up": 1}},
         {{"frame": {}, "touch_down": 1, "position": [0.675, 0.88]}}, {{"frame": {}, "touch_up": 1}})",
      f + 1, f + 3, f + 5, f + 7)));
  g.frames(4);
  EXPECT_EQ(g.log.count("Level 2 is locked: Finish level 1 to unlock level 2"), 1);
  EXPECT_EQ(g.scene(), "MainMenu");
  g.frames(5);
  EXPECT_TRUE(g.component<SettingsMenu>("Settings").is_open());
}

TEST(MainMenuScene, EscapeClosesTheMenusSettings) {
  GameScene g{std::filesystem::path(GAME_SOURCE_DIR) / "content"};
  g.start("MainMenu");
  g.frame();
  auto& settings = g.component<SettingsMenu>("Settings");
  settings.Open();
  g.frame();
  ASSERT_TRUE(settings.is_open());
  // The tap falls in the next frame, and the second frame leaves time for it to take effect.
  // Escape closes the settings and must not leave the menu scene as well.
  g.play_script(script(fmt::format(R"({{"frame": {}, "tap": "escape"}})", g.world.time().frame + 1)));
  g.frames(2);
  EXPECT_FALSE(settings.is_open());
  EXPECT_EQ(g.scene(), "MainMenu");
}

}  // namespace
}  // namespace game
