// Playing by touch: level 1 from the menu to its portal with nothing but fingers on the
// phone's screen, and the device profiles the command line offers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_game;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content";

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-touch-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

TEST(TouchPlay, LevelOneIsPlayedToItsPortalByTouchAlone) {
  Temp temp;
  const auto run = run_game("run MainMenu --headless --device phone --seconds 32 --input " + kContent +
                            "/bot/touch-level1.json --data-dir " + (temp.dir / "data").string());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("info: Scene 'Level1' loaded"), std::string::npos) << run.out;  // the menu's button, tapped
  EXPECT_NE(run.out.find("info: Scene 'Level2' loaded"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", 0 errors, 0 warnings"), std::string::npos) << run.out;
}

TEST(TouchPlay, AnUnknownDeviceIsRefusedWithTheList) {
  const auto run = run_game("run MainMenu --headless --frames 1 --device watch");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.out.find("game run: --device: unknown device 'watch' (the devices are phone, small-phone, tablet)"),
            std::string::npos)
      << run.out;
}

}  // namespace
