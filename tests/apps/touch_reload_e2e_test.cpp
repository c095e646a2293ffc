// The touch layout's Fire and Reload buttons on the phone: two shots leave 10 in the pistol's
// magazine, and the Reload button fills it from the reserve after the pistol's reload time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_game;

// Where the phone layout draws the buttons, as screen fractions from the top left.
constexpr const char* kScript = R"({"format": 1, "events": [
  {"at": 5.0, "touch_down": 1, "position": [0.869, 0.652]}, {"at": 5.1, "touch_up": 1},
  {"at": 5.4, "touch_down": 1, "position": [0.869, 0.652]}, {"at": 5.5, "touch_up": 1},
  {"at": 6.0, "touch_down": 2, "position": [0.693, 0.698]}, {"at": 6.1, "touch_up": 2}]})";

TEST(TouchReload, TheReloadButtonRefillsThePistolsMagazineFromItsReserve) {
  const fs::path dir = fs::temp_directory_path() / ("game-touch-reload-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "reload.json") << kScript;
  const std::string pistol = "'Player/Main Camera/Weapons/Pistol:Weapon.";
  const auto run = run_game("run Level1 --headless --device phone --seconds 8 --watch-every 15 --input " +
                            (dir / "reload.json").string() + " --data-dir " + (dir / "data").string() + " --watch " +
                            pistol + "roundsInMagazine," + pistol.substr(1) + "roundsInReserve'");
  fs::remove_all(dir);
  ASSERT_EQ(run.code, 0) << run.out;
  const std::string at = "trace watch: 'Player/Main Camera/Weapons/Pistol' Weapon.";
  // Two shots, then nothing changes while it reloads (1.4 s), then 12 / 22.
  EXPECT_NE(run.out.find("[    5.767] " + at + "roundsInMagazine = 10"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[    7.267] " + at + "roundsInMagazine = 10"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[    7.517] " + at + "roundsInMagazine = 12"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[    7.517] " + at + "roundsInReserve = 22"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", 0 errors, 0 warnings"), std::string::npos) << run.out;
}

}  // namespace
