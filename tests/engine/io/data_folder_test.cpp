/*
 * Pins which root folder DataFolder reports and which file names it accepts. An absolute
 * XDG_DATA_HOME comes first, then .local/share under HOME, and a folder given to set_data_dir
 * replaces both until it is cleared. Each ScopedEnv and LogCapture is created before the
 * DataFolder it concerns, so the environment and the log are in place for the constructor as well
 * as for later calls.
 */
#include "engine/io/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

// Sets (or with nullopt unsets) an environment variable for one test and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before the change, because setenv and unsetenv may invalidate the text getenv points
    // to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFollowsTheUsersDataFolder) {
  struct Row {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Row rows[] = {
      {"/xdg/data", "/xdg/data/com.example.game"},
      {std::nullopt, "/home/ann/.local/share/com.example.game"},
      {"", "/home/ann/.local/share/com.example.game"},
      {"relative/data", "/home/ann/.local/share/com.example.game"},  // not absolute: ignored
  };
  ScopedEnv home("HOME", "/home/ann");
  for (const Row& row : rows) {
    ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
    DataFolder folder("com.example.game");
    EXPECT_EQ(folder.root(), row.expected) << row.xdg.value_or("(unset)");
    EXPECT_FALSE(folder.is_overridden());
  }
}

TEST(DataFolder, DataDirOverridesUntilCleared) {
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  DataFolder folder("game.id");
  folder.set_data_dir("/tmp/run-1");
  EXPECT_EQ(folder.root(), "/tmp/run-1");
  EXPECT_TRUE(folder.is_overridden());
  EXPECT_EQ(folder.file("prefs.json"), "/tmp/run-1/prefs.json");
  // An empty path clears the override, and the root follows the environment again.
  folder.set_data_dir({});
  EXPECT_EQ(folder.root(), "/xdg/game.id");
}

TEST(DataFolder, AnIdentifierThatIsNoFolderNameIsLoggedAndReplaced) {
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  for (const char* bad : {"", "..", "../../etc", "com/example", "a b"}) {
    LogCapture log;
    DataFolder folder(bad);
    EXPECT_EQ(folder.root(), "/xdg/game") << bad;
    ASSERT_EQ(log.count_level(LogLevel::Error), 1) << bad;
    // The message must quote the identifier as it was given: for .. it holds '..' in single
    // quotes.
    EXPECT_NE(log.lines()[0].text.find(fmt::format("'{}'", bad)), std::string::npos) << log.lines()[0].text;
  }
}

TEST(DataFolder, FileNamesMustBePlain) {
  DataFolder folder("game");
  folder.set_data_dir("/d");
  EXPECT_EQ(folder.file("save_3.json"), "/d/save_3.json");
#ifdef NDEBUG
  for (const char* bad : {"../prefs.json", "/etc/passwd", "a/b", "..", ""}) {
    LogCapture log;
    EXPECT_TRUE(folder.file(bad).empty()) << bad;
    EXPECT_TRUE(log.contains_substring("not a plain file name")) << bad;
  }
#else
  // Without NDEBUG a bad name ends the process; with it the call logs and returns an empty path.
  EXPECT_DEATH((void)folder.file("../prefs.json"), "plain");
#endif
}

}  // namespace
}  // namespace engine
