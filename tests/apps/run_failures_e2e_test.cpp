// A run that goes on past a failure (a scene that does not load, a save or a preference that
// does not reach the disk, a log file that takes no more lines) ends with exit 1, and its
// summary line says what failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/temp_folder.h"
#include "support/run_game.h"

namespace fs = std::filesystem;

namespace {

using engine::testing::TempFolder;
using engine::testing::write_text;

const std::string kPlaythrough = std::string(GAME_SOURCE_DIR) + "/content/bot/playthrough.json";

TEST(RunFailures, AFailureWhileRunningExitsOneAndTheSummarySaysWhat) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& content, const fs::path& data)> spoil;
    std::string extra_args;  // after the run's own
    std::string failed;      // what the summary names
  };
  const std::vector<Case> cases = {
      {"a broken level reached from the menu",
       [](const fs::path& content, const fs::path&) { write_text(content / "scenes/Level1.json", "{\"objects\": ["); },
       " --seconds 4", "; failed while running: 1 scene load"},
      {"a save slot that is a folder",
       [](const fs::path&, const fs::path& data) { fs::create_directories(data / "save-1.json"); }, " --seconds 25",
       "; failed while running: 1 save"},
      {"preferences that are a folder",
       [](const fs::path&, const fs::path& data) { fs::create_directories(data / "prefs.json"); }, " --seconds 4",
       "; failed while running: 1 preference write"},
      {"a log file on a full device", [](const fs::path&, const fs::path&) {}, " --seconds 2 --log-file /dev/full",
       " log lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const fs::path content = tmp / "content";
    fs::copy(fs::path(GAME_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path data = tmp / "data";
    fs::create_directories(data);
    c.spoil(content, data);
    const auto r = testing_support::run_game("--content " + content.string() + " run MainMenu --headless --input " +
                                                 kPlaythrough + " --data-dir " + data.string() + c.extra_args,
                                             "env -u DISPLAY");
    EXPECT_EQ(r.code, 1) << r.out;
    const auto summary = r.out.rfind("\nrun: ");
    ASSERT_NE(summary, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.failed, summary), std::string::npos) << "expected: " << c.failed << "\ngot: " << r.out;
  }
}

// The same runs with nothing spoiled end well, and their summary names no failure.
TEST(RunFailures, ARunWithoutFailuresExitsZero) {
  TempFolder tmp;
  const auto r = testing_support::run_game("run MainMenu --headless --input " + kPlaythrough + " --seconds 30 --data-dir " +
                                               (tmp / "data").string() + " --log-file " + (tmp / "run.log").string(),
                                           "env -u DISPLAY");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("failed while running"), std::string::npos) << r.out;
}

}  // namespace
