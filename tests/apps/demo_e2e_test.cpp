// The demo as a player meets it: the bot's playthrough from the menu to the end of level 3,
// headless, and a window screenshot of a level with its user interface.
#include <gtest/gtest.h>

#include "support/run_game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/viewer/png_io.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

using nlohmann::json;
using testing_support::run_game;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content";

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Temp {
  fs::path dir = fs::temp_directory_path() / ("game-demo-" + std::to_string(::getpid()));
  Temp() { fs::create_directories(dir); }
  ~Temp() { fs::remove_all(dir); }
};

// A saved game's payload.
json save_payload(const fs::path& file) {
  json doc = json::parse(read(file), nullptr, false);
  return doc.is_object() && doc.contains("payload") ? doc["payload"] : json();
}

class DemoPlaythrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp = new Temp;
    const fs::path data = temp->dir / "data";
    run = new testing_support::GameRun(run_game("run MainMenu --headless --seconds 120 --input " + kContent +
                                                "/bot/playthrough.json --data-dir " + data.string() +
                                                " --log-file " + (temp->dir / "run.log").string()));
    log = new std::string(read(temp->dir / "run.log"));
  }
  static void TearDownTestSuite() {
    delete log;
    delete run;
    delete temp;
  }
  static fs::path data() { return temp->dir / "data"; }

  static Temp* temp;
  static testing_support::GameRun* run;
  static std::string* log;
};

Temp* DemoPlaythrough::temp = nullptr;
testing_support::GameRun* DemoPlaythrough::run = nullptr;
std::string* DemoPlaythrough::log = nullptr;

}  // namespace

TEST_F(DemoPlaythrough, TheBotPlaysFromTheMenuThroughEveryLevelAndQuits) {
  ASSERT_EQ(run->code, 0) << run->out;
  // The key moments, in this order.
  const std::vector<std::string> story = {
      "info: Scene 'MainMenu' loaded (build index 0",
      "info: Scene 'Level1' loaded (build index 1",
      "scene 'Level1' loaded, its part of the script starts",
      "info: Game saved in slot 1 (scene 'Level1')",  // past the cellar door: the key opened it
      "info: Showing interstitial ad.",                 // the exit portal
      "info: Scene 'Level2' loaded (build index 2",
      "info: 1",                                        // the death counter
      "info: GameOverUI",                               // the tripwire mine killed the player
      "info: Rewarded ad rewarded the user. Type: Reward, amount: 1.",
      "info: Loading the rewarded ad.",                 // the next revive's advert
      "info: Game saved in slot 2 (scene 'Level2')",
      "info: Showing interstitial ad.",
      "info: Scene 'Level3' loaded (build index 3",
      "info: 3",                                        // the third relic
      "info: Game saved in slot 3 (scene 'Level3')",
      "info: Showing interstitial ad.",
      "info: Scene 'MainMenu' loaded (build index 0",
      "scene 'MainMenu' loaded, its part of the script starts",
  };
  size_t at = 0;
  const std::vector<std::string> lines = lines_of(*log);
  for (const std::string& want : story) {
    while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
    ASSERT_LT(at, lines.size()) << "missing, or out of order: " << want << "\n" << *log;
    ++at;
  }
  // The bot quits from the menu: the run ends well before its limit.
  EXPECT_NE(run->out.find("last scene MainMenu, 0 errors"), std::string::npos) << run->out;
  EXPECT_NE(run->out.find("1 rewarded"), std::string::npos) << run->out;
  EXPECT_EQ(run->out.find("120.00 s of game time"), std::string::npos) << run->out;
}

TEST_F(DemoPlaythrough, NothingIsLoggedAsAnErrorThatTheScriptDoesNotExpect) {
  ASSERT_EQ(run->code, 0) << run->out;
  // The playthrough expects no error at all; a line here names what went wrong.
  const std::vector<std::string> expected_errors = {};
  for (const std::string& line : lines_of(*log)) {
    if (line.find("] error: ") == std::string::npos) continue;
    bool expected = false;
    for (const std::string& e : expected_errors) expected = expected || line.find(e) != std::string::npos;
    EXPECT_TRUE(expected) << line;
  }
}

TEST_F(DemoPlaythrough, TheLastPortalUnlocksLevelFourAndTheSavesHoldWhatTheBotDid) {
  ASSERT_EQ(run->code, 0) << run->out;
  const json prefs = json::parse(read(data() / "prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object()) << read(data() / "prefs.json");
  EXPECT_EQ(prefs["entries"]["levelAt"]["int"], 4);

  // Level 1 saves behind the cellar door, which only the key opens.
  const json one = save_payload(data() / "save-1.json");
  ASSERT_TRUE(one.is_object());
  EXPECT_GT(one["player"]["position"][2].get<double>(), 15.5);
  // Level 2 saves after the revive (300 hit points) with the wheel's revolver in hand and
  // both wheel pick-ups' rounds.
  const json two = save_payload(data() / "save-2.json");
  ASSERT_TRUE(two.is_object());
  EXPECT_GT(two["player"]["hit_points"].get<double>(), 100);
  EXPECT_EQ(two["player"]["current_weapon"], 15);
  std::map<int, int> rounds;
  for (const json& a : two["player"]["ammunition"]) rounds[a["weapon"].get<int>()] = a["amount"].get<int>();
  EXPECT_EQ(rounds[15], 18);
  EXPECT_EQ(rounds[16], 60);
  EXPECT_TRUE(fs::exists(data() / "save-3.json"));
}

// The README's picture: level 2 with its HUD, the yard's fight seen through the glass. Set
// GAME_DEMO_SCREENSHOT to a path to keep the picture (docs/screenshot.png is made so).
TEST(DemoWindow, AScreenshotOfLevelTwoShowsTheLevelAndItsHud) {
  if (testing_support::XvfbDisplay::find_program().empty()) GTEST_SKIP() << "Xvfb is not installed: no window test";
  testing_support::XvfbDisplay xvfb;
  ASSERT_TRUE(xvfb.running()) << xvfb.problem();
  Temp t;
  const char* keep = std::getenv("GAME_DEMO_SCREENSHOT");
  const fs::path shot = keep && *keep ? fs::path(keep) : t.dir / "level2.png";
  const auto r = run_game("run Level2 --frames 700 --screenshot " + shot.string() + " --input " + kContent +
                              "/bot/screenshot.json --data-dir " + (t.dir / "data").string(),
                          "env -u WAYLAND_DISPLAY DISPLAY=" + xvfb.display());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("last scene Level2, 0 errors"), std::string::npos) << r.out;

  engine::RgbaImage img;
  std::string why;
  ASSERT_TRUE(engine::read_png(shot.string(), img, why)) << why;
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  const auto px = [&](int x, int y) { return img.pixels.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4; };
  // Not blank: many distinct colours across the picture.
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 4) {
    for (int x = 0; x < img.width; x += 4) {
      const uint8_t* p = px(x, y);
      colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
    }
  }
  EXPECT_GT(colours.size(), 60u);
  // The HUD: the red health figure at the lower left, the pale level label at the top.
  int red = 0, label = 0;
  for (int y = 630; y < 700; ++y) {
    for (int x = 20; x < 120; ++x) red += px(x, y)[0] > 180 && px(x, y)[1] < 90 && px(x, y)[2] < 90;
  }
  for (int y = 35; y < 80; ++y) {
    for (int x = 520; x < 760; ++x) label += px(x, y)[0] > 180 && px(x, y)[1] > 170 && px(x, y)[2] > 130;
  }
  EXPECT_GT(red, 50) << "the health figure";
  EXPECT_GT(label, 100) << "the level label";
}
