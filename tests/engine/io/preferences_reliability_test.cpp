// A preferences change cut off at any point leaves the old value or the new one, never a
// damaged file: a child process sets a preference and is killed at each step of either of
// the change's atomic writes (the backup, then the file); the parent then loads the store as
// the next run of the game would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "temp_folder.h"

namespace engine {

// Names the step in test output instead of its bytes.
void PrintTo(AtomicWriteStep step, std::ostream* out) { *out << to_string(step); }

namespace {

AtomicWriteStep g_kill_at = AtomicWriteStep::AfterTempOpen;
int g_kill_write = 0;  // 0: the backup's write, 1: the file's
int g_writes_seen = 0;

// SIGKILL gives the process no chance to tidy up, like the system killing the app.
void kill_at_step(AtomicWriteStep step) {
  if (step == AtomicWriteStep::AfterTempOpen) ++g_writes_seen;
  if (g_writes_seen - 1 == g_kill_write && step == g_kill_at) ::raise(SIGKILL);
}

// A long text makes the partial write a real half of a file.
const std::string kOldTitle(3000, 'o');
const std::string kNewTitle(3000, 'n');

class InterruptedWrite : public ::testing::TestWithParam<std::tuple<int, AtomicWriteStep>> {};

TEST_P(InterruptedWrite, LeavesTheOldOrTheNewValueAndNoDamage) {
  const auto [write, step] = GetParam();
  testing::TempFolder tmp;
  DataFolder folder("test.game");
  folder.set_data_dir(tmp / "data");
  {
    Preferences prefs(folder);
    ASSERT_TRUE(prefs.set_int("levelAt", 1));
    ASSERT_TRUE(prefs.set_string("title", kOldTitle));
  }

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Preferences prefs(folder);
    g_kill_at = step;
    g_kill_write = write;
    set_atomic_write_probe(kill_at_step);
    prefs.set_int("levelAt", 2);
    prefs.set_string("title", kNewTitle);
    ::_exit(3);  // reached only when the step never came
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed at " << to_string(step);

  LogCapture log;
  Preferences after(folder);
  EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0].text;
  EXPECT_FALSE(std::filesystem::exists(folder.file("prefs.json.corrupt")));
  // The first change (levelAt) was cut off: until the file's rename the old one stands whole.
  const bool renamed =
      write == 1 && (step == AtomicWriteStep::AfterRename || step == AtomicWriteStep::AfterDirFsync);
  EXPECT_EQ(after.get_int("levelAt", 0), renamed ? 2 : 1);
  EXPECT_EQ(after.get_string("title"), kOldTitle);
  // The backup holds the file as it stood before the change, or, while the backup's own
  // write was cut off, the one before that (no title yet).
  const bool backup_renamed =
      write == 1 || step == AtomicWriteStep::AfterRename || step == AtomicWriteStep::AfterDirFsync;
  std::filesystem::remove(folder.file("prefs.json"));
  {
    Preferences from_backup(folder);
    EXPECT_EQ(from_backup.get_int("levelAt", 0), 1);
    EXPECT_EQ(from_backup.get_string("title"), backup_renamed ? kOldTitle : "");
  }
  ASSERT_TRUE(after.set_int("levelAt", renamed ? 2 : 1));  // puts the file back as it was

  // The next write clears the dead child's temporary file and commits normally.
  ASSERT_TRUE(after.set_int("levelAt", 5));
  EXPECT_FALSE(std::filesystem::exists(atomic_temp_path(folder.file("prefs.json"), child)));
  Preferences last(folder);
  EXPECT_EQ(last.get_int("levelAt", 0), 5);
  EXPECT_EQ(last.get_string("title"), kOldTitle);
}

INSTANTIATE_TEST_SUITE_P(EveryStepOfBothWrites, InterruptedWrite,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(kAllAtomicWriteSteps)),
                         [](const auto& param_info) {
                           std::string name = std::get<0>(param_info.param) == 0 ? "Backup_" : "File_";
                           name += to_string(std::get<1>(param_info.param));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace engine
