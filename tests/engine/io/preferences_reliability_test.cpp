// A preferences write cut off at any point leaves the old value or the new one, never a
// damaged file: a child process sets a preference and is killed at each step of the
// atomic write; the parent then loads the store as the next run of the game would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// SIGKILL gives the process no chance to tidy up, like the system killing the app.
void kill_at_step(AtomicWriteStep step) {
  if (step == g_kill_at) ::raise(SIGKILL);
}

// A long text makes the partial write a real half of a file.
const std::string kOldTitle(3000, 'o');
const std::string kNewTitle(3000, 'n');

class InterruptedWrite : public ::testing::TestWithParam<AtomicWriteStep> {};

TEST_P(InterruptedWrite, LeavesTheOldOrTheNewValueAndNoDamage) {
  const AtomicWriteStep step = GetParam();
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
  // The first write (levelAt) was cut off: until the rename the old file stands whole.
  const bool renamed = step == AtomicWriteStep::AfterRename || step == AtomicWriteStep::AfterDirFsync;
  EXPECT_EQ(after.get_int("levelAt", 0), renamed ? 2 : 1);
  EXPECT_EQ(after.get_string("title"), kOldTitle);

  // The next write clears the dead child's temporary file and commits normally.
  ASSERT_TRUE(after.set_int("levelAt", 5));
  EXPECT_FALSE(std::filesystem::exists(atomic_temp_path(folder.file("prefs.json"), child)));
  Preferences last(folder);
  EXPECT_EQ(last.get_int("levelAt", 0), 5);
  EXPECT_EQ(last.get_string("title"), kOldTitle);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedWrite, ::testing::ValuesIn(kAllAtomicWriteSteps),
                         [](const auto& param_info) {
                           std::string name(to_string(param_info.param));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace engine
