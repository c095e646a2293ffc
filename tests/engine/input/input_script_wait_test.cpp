// An input script in parts: the events after a wait_scene start when that scene has loaded,
// their times counted from the load.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/scene/scene_manager.h"
#include "support/content_folder.h"

using namespace engine;

namespace {

class WaitSceneTest : public ::testing::Test {
 protected:
  WaitSceneTest() {
    EXPECT_TRUE(content.install(world));
    scenes = &world.service<SceneManager>();
  }

  // Steps to frame `last`, loading B at the end of frame `load_at`; returns "frame:key" for
  // every key press seen.
  std::vector<std::string> play(const std::string& text, uint64_t load_at, uint64_t last) {
    std::vector<std::string> errors;
    auto script = InputScript::parse(text, "s.json", errors);
    EXPECT_TRUE(script) << ::testing::PrintToString(errors);
    if (!script) return {};
    Input& input = world.service<Input>();
    player = &input.set_source(std::make_unique<InputScriptPlayer>(std::move(*script)));
    EXPECT_TRUE(scenes->load_now("A"));
    std::vector<std::string> seen;
    for (uint64_t f = 1; f <= last; ++f) {
      if (f == load_at) scenes->load("B");
      world.step(1.0f / 60.0f);
      for (Key k : {Key::U, Key::Y, Key::Z}) {
        if (input.key_pressed(k)) seen.push_back(std::to_string(world.time().frame) + ":" + std::string(key_name(k)));
      }
    }
    return seen;
  }

  testing_support::ContentFolder content{
      "wait-scene-test", {{"A", R"({"format": 1, "objects": []})"}, {"B", R"({"format": 1, "objects": []})"}}};
  LogCapture log;
  World world;
  SceneManager* scenes = nullptr;
  InputScriptPlayer* player = nullptr;
};

}  // namespace

TEST_F(WaitSceneTest, EventsAfterAWaitCountFromTheLoadOfItsScene) {
  const auto seen = play(R"({"format": 1, "events": [
    {"frame": 2, "tap": "u"},
    {"wait_scene": "B"},
    {"frame": 1, "tap": "y"},
    {"at": 0.5, "tap": "z"}]})",
                         10, 60);
  // B loads at the end of frame 10: frame 11 is its first, and 0.5 s after the load is frame 40.
  EXPECT_EQ(seen, (std::vector<std::string>{"2:u", "11:y", "40:z"}));
  EXPECT_TRUE(log.contains("Input script s.json:/events/1: scene 'B' loaded, its part of the script starts"));
  EXPECT_TRUE(player->finished());
}

TEST_F(WaitSceneTest, AWaitHoldsUntilThePartBeforeHasPlayedAndALoadSeenMeanwhileCounts) {
  // B loads at frame 5, before the first part's last event (frame 20): the second part starts
  // on frame 21 with its times counted from the load, so what is already due fires at once.
  const auto seen = play(R"({"format": 1, "events": [
    {"frame": 20, "tap": "u"},
    {"wait_scene": "B"},
    {"frame": 3, "tap": "y"},
    {"at": 1.0, "tap": "z"}]})",
                         5, 80);
  EXPECT_EQ(seen, (std::vector<std::string>{"20:u", "21:y", "65:z"}));
}

TEST_F(WaitSceneTest, AWaitForAnotherSceneNeverEnds) {
  const auto seen = play(R"({"format": 1, "events": [{"wait_scene": "C"}, {"frame": 1, "tap": "y"}]})", 5, 30);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(player->finished());
}

TEST(InputScriptWait, BadWaitsAreReportedWhere) {
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {R"({"format": 1, "events": [{"at": 1, "wait_scene": "B"}]})",
            "s.json:/events/0: a \"wait_scene\" event has no \"at\" or \"frame\"; it waits for the load"},
           {R"({"format": 1, "events": [{"wait_scene": 3}]})",
            "s.json:/events/0/wait_scene: must be the name of a scene of the build list, not 3"}}) {
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::parse(text, "s.json", errors));
    EXPECT_EQ(errors, (std::vector<std::string>{error})) << text;
  }
}
