// A save cut off at any step of either of its writes (the backup, then the slot) leaves the
// slot's old save or its new one, a sound backup, and every other slot as it was: a child
// process saves and is killed at the step; the parent then reads the slots as the next run
// of the game would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>

#include "engine/io/atomic_file.h"
#include "save_fixture.h"

namespace platform::testing {
namespace {

engine::AtomicWriteStep g_kill_step = engine::AtomicWriteStep::AfterTempOpen;
int g_kill_write = 0;  // 0: the backup's write, 1: the slot's
int g_writes_seen = 0;

// SIGKILL leaves the process no chance to tidy up, like the system killing the app.
void kill_at_step(engine::AtomicWriteStep step) {
  if (step == engine::AtomicWriteStep::AfterTempOpen) ++g_writes_seen;
  if (g_writes_seen - 1 == g_kill_write && step == g_kill_step) ::raise(SIGKILL);
}

class KilledSave : public ::testing::TestWithParam<std::tuple<int, engine::AtomicWriteStep>> {};

TEST_P(KilledSave, LeavesTheOldOrTheNewSaveAndLosesNothingElse) {
  const auto [write, step] = GetParam();
  SaveFixture f;
  f.save_in("Level2", 30);
  f.save_in("Level1", 10);
  f.save_in("Level1", 20);  // slot 1: 20, its backup 10
  f.stats().hit_points = 40;

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_kill_step = step;
    g_kill_write = write;
    engine::set_atomic_write_probe(kill_at_step);
    f.saves->save_game(1, "");
    ::_exit(3);  // reached only when the step never came
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";

  f.log.clear();
  const bool new_save_in_place =
      write == 1 && (step == engine::AtomicWriteStep::AfterRename || step == engine::AtomicWriteStep::AfterDirFsync);
  EXPECT_EQ(f.saved_hit_points(1), new_save_in_place ? 40.0f : 20.0f);
  EXPECT_EQ(f.saved_hit_points(2), 30.0f);
  std::string why;
  auto backup = decode_saved_game(engine::testing::read_text(f.saves->backup_file(1)), why);
  ASSERT_TRUE(backup) << why;
  EXPECT_TRUE(backup->player->hit_points == 10.0f || backup->player->hit_points == 20.0f);
  EXPECT_EQ(f.log.lines().size(), 0u) << f.log.lines()[0].text;

  // The next save goes through and clears the dead child's temporary file.
  f.stats().hit_points = 50;
  ASSERT_TRUE(f.saves->save_game(1, ""));
  EXPECT_EQ(f.saved_hit_points(1), 50.0f);
  EXPECT_FALSE(std::filesystem::exists(engine::atomic_temp_path(f.saves->slot_file(1), child)));
}

INSTANTIATE_TEST_SUITE_P(EveryStepOfBothWrites, KilledSave,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(engine::kAllAtomicWriteSteps)),
                         [](const auto& param_info) {
                           std::string name = std::get<0>(param_info.param) == 0 ? "Backup_" : "Slot_";
                           name += engine::to_string(std::get<1>(param_info.param));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace platform::testing
