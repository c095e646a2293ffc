// Playing with a game controller, scripted: the pad presses the main menu's Level 1 button,
// and in the level its sticks walk the player and turn the view.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using testing_support::run_game;

const std::string kData = std::string(GAME_SOURCE_DIR) + "/tests/apps/data";

// The folder name carries the process id, so test processes running at the same time do not share
// it. The destructor also runs when a failed ASSERT returns early from the test, so no data folder
// is left behind.
struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-pad-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

TEST(PadPlay, ThePadPressesTheMenusLevelOneButton) {
  Temp temp;
  const auto run = run_game("run MainMenu --headless --seconds 2 --input " + kData + "/pad-menu.json --data-dir " +
                            (temp.dir / "data").string());
  ASSERT_EQ(run.code, 0) << run.out;
  // The time stamp is part of the match: the level has to load at exactly 1.200, not merely at
  // some point in the run.
  EXPECT_NE(run.out.find("[    1.200] info: Scene 'Level1' loaded"), std::string::npos) << run.out;
  // The leading comma keeps a count such as "10 errors" from matching.
  EXPECT_NE(run.out.find(", 0 errors, 0 warnings"), std::string::npos) << run.out;
}

TEST(PadPlay, TheSticksWalkAndLook) {
  Temp temp;
  const fs::path watched = temp.dir / "watch.jsonl";
  // The watch list is in single quotes because one object path contains a space, which the shell
  // would otherwise split on.
  const auto run = run_game("run Level1 --headless --seconds 8.5 --input " + kData + "/pad-walk.json --data-dir " +
                            (temp.dir / "data").string() +
                            " --watch 'Player:Transform.position,Player:Transform.rotation,Player/Main "
                            "Camera:Transform.rotation' --watch-every 30 --watch-file " + watched.string());
  ASSERT_EQ(run.code, 0) << run.out;
  std::ifstream in(watched);
  nlohmann::json before, after;
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    const double t = j["time"].get<double>();
    // Each sample overwrites the last, so `before` ends as the latest one under 7.0 s and `after`
    // as the latest under 8.4 s. With no samples both stay null and the ASSERT below stops the
    // test.
    if (t < 7.0) before = j["values"];  // the last look before the sticks move
    if (t < 8.4) after = j["values"];
  }
  ASSERT_TRUE(before.is_object() && after.is_object()) << run.out;
  const auto& p0 = before["Player:Transform.position"];
  const auto& p1 = after["Player:Transform.position"];
  // Only x and z count, so a change in height cannot pass for walking.
  const double dx = p1[0].get<double>() - p0[0].get<double>(), dz = p1[2].get<double>() - p0[2].get<double>();
  EXPECT_GT(std::hypot(dx, dz), 2.0) << "a second of the left stick walks a few metres";
  EXPECT_GT(dz, 1.0) << "forward first, while turning";
  const double yaw = after["Player:Transform.rotation"][1].get<double>() - before["Player:Transform.rotation"][1].get<double>();
  EXPECT_GT(yaw, 30.0) << "the right stick turned the body right";
  const double pitch = after["Player/Main Camera:Transform.rotation"][0].get<double>();
  // An angle above 180 is brought to its negative equal first: 350 becomes -10 and passes, while 3
  // stays 3 and fails.
  EXPECT_LT(pitch > 180.0 ? pitch - 360.0 : pitch, -5.0) << "and tilted the view up (a turn about x by a negative angle)";
}

}  // namespace
