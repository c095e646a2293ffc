// A thousand writes, saves and preference changes in turn, each with a state of its own, made
// by child processes that are killed at random steps of the atomic writes. After every kill
// the parent reads the data folder as the next run of the game would: the write that was cut
// off shows its old state or its new one, every earlier write is there, and nothing else
// (another slot, the backups, the other preferences) has changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "save_fixture.h"

namespace platform::testing {
namespace {

constexpr int kWrites = 1000;  // odd numbers are saves of slot 1, even ones preference changes
constexpr int kKills = 12;
constexpr uint32_t kSeed = 20240611;
const std::string kTitle(2000, 't');  // long enough that a half-written file is cut mid-text

long g_steps_left = 0;  // the child kills itself at this many steps of its atomic writes

void kill_after_steps(engine::AtomicWriteStep) {
  if (--g_steps_left == 0) ::raise(SIGKILL);
}

bool write_state(int fd, int32_t k) { return ::write(fd, &k, sizeof k) == sizeof k; }

// Runs in the child: writes first..kWrites, telling the parent each number before its write.
[[noreturn]] void write_from(SaveFixture& f, int first, long kill_at_step, int report_fd) {
  engine::configure_log(engine::LogSinkOptions{.console = false, .file = {}});  // a thousand lines of saving say nothing here
  engine::Preferences prefs(f.world.service<engine::DataFolder>());  // as a new run loads it
  g_steps_left = kill_at_step;
  if (kill_at_step > 0) engine::set_atomic_write_probe(kill_after_steps);
  for (int k = first; k <= kWrites; ++k) {
    if (!write_state(report_fd, k)) ::_exit(4);
    bool written = false;
    if (k % 2 == 1) {
      f.stats().hit_points = float(k + 1);  // a live player carries the state as hit points - 1
      f.stats().current_weapon = k;
      written = f.saves->save_game(1, "");
    } else {
      written = prefs.set_int("write", k);
    }
    if (!written) ::_exit(5);
  }
  ::_exit(0);
}

struct Round {
  int in_progress = 0;  // the last write the child began
  bool killed = false;
};

Round run_child(SaveFixture& f, int first, long kill_at_step) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  EXPECT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    write_from(f, first, kill_at_step, fds[1]);
  }
  ::close(fds[1]);
  Round round;
  int32_t k = 0;
  while (::read(fds[0], &k, sizeof k) == sizeof k) round.in_progress = k;
  ::close(fds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(round.killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
  return round;
}

TEST(KilledWrites, EveryLoadSeesTheOldOrTheNewStateAndNothingElseIsLost) {
  const auto started = std::chrono::steady_clock::now();
  SaveFixture f;
  f.save_in("Level2", 30);
  f.save_in("Level1", 1);
  f.save_in("Level1", 1);  // slot 1 holds state 0 and a backup of it
  {
    engine::Preferences prefs(f.world.service<engine::DataFolder>());
    ASSERT_TRUE(prefs.set_int("levelAt", 7));
    ASSERT_TRUE(prefs.set_string("title", kTitle));
    ASSERT_TRUE(prefs.set_int("write", 0));
  }

  // A save makes two atomic writes of six steps each, a preference change one or two: each
  // kill falls at a random step, on average a fair share of the steps still to come, so the
  // kills spread over the whole run.
  std::mt19937 random(kSeed);
  auto kill_step = [&](int from, int kills_left) {
    const long steps_left = long(kWrites - from + 1) * 9;
    return std::uniform_int_distribution<long>(1, 2 * steps_left / (kills_left + 1))(random);
  };

  int save = 0, backup = 0, prefs_value = 0;  // the states seen on disk
  int next = 1, kills = 0;
  std::string cut_at;  // the writes the kills cut off, for the summary
  while (next <= kWrites) {
    SCOPED_TRACE(::testing::Message() << "seed " << kSeed << ", kill " << kills << ", from write " << next);
    const Round round = run_child(f, next, kills < kKills ? kill_step(next, kKills - kills) : 0);
    if (::testing::Test::HasFailure()) return;
    const int k = round.in_progress;
    ASSERT_GE(k, next);

    // Every write before k went through; k itself went through unless the child was killed.
    auto last_before_k = [&](bool odd, int seen_before) {
      const int last = (k % 2 == 1) == odd ? k - 2 : k - 1;
      return last >= next ? last : seen_before;
    };
    auto expect_old_or_new = [&](const char* what, int seen, bool odd, int seen_before) {
      const int old_state = last_before_k(odd, seen_before);
      const bool is_new = (k % 2 == 1) == odd && seen == k;
      if (round.killed) {
        EXPECT_TRUE(seen == old_state || is_new) << what << " hold state " << seen << ", not " << old_state << " or " << k;
      } else {
        EXPECT_EQ(seen, (k % 2 == 1) == odd ? k : old_state) << what;
      }
    };

    engine::LogCapture log;
    engine::Preferences prefs(f.world.service<engine::DataFolder>());
    const int prefs_seen = prefs.get_int("write", -1);
    expect_old_or_new("the preferences", prefs_seen, false, prefs_value);
    EXPECT_EQ(prefs.get_int("levelAt"), 7);
    EXPECT_EQ(prefs.get_string("title"), kTitle);

    const std::optional<SavedGame> game = f.saves->read_saved_game(1);
    ASSERT_TRUE(game && game->player) << "slot 1 lost its save";
    const int save_seen = int(game->player->hit_points) - 1;
    expect_old_or_new("slot 1", save_seen, true, save);
    EXPECT_EQ(game->player->current_weapon, save_seen) << "a save holds one state, never parts of two";
    EXPECT_EQ(f.saved_hit_points(2), 30.0f) << "slot 2 is untouched";
    // The backup is a sound earlier save (or the same one, when the kill fell between the two writes).
    std::string why;
    auto kept = decode_saved_game(engine::testing::read_text(f.saves->backup_file(1)), why);
    ASSERT_TRUE(kept && kept->player) << "slot 1's backup: " << why;
    const int backup_seen = int(kept->player->hit_points) - 1;
    EXPECT_TRUE(backup_seen >= backup && backup_seen <= save_seen && kept->player->current_weapon == backup_seen)
        << "the backup holds state " << backup_seen << " beside " << save_seen;
    EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0].text;

    save = save_seen;
    backup = backup_seen;
    prefs_value = prefs_seen;
    kills += round.killed;
    if (round.killed) cut_at += (cut_at.empty() ? "" : " ") + std::to_string(k);
    next = round.killed ? k + 1 : kWrites + 1;
  }
  EXPECT_EQ(kills, kKills) << "every kill fell within the thousand writes";
  EXPECT_EQ(save, kWrites - 1);
  EXPECT_EQ(prefs_value, kWrites);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ::testing::Test::RecordProperty("seconds", std::to_string(seconds));
  std::printf("%d writes, %d kills (cutting off writes %s), %.2f s\n", kWrites, kills, cut_at.c_str(), seconds);
}

}  // namespace
}  // namespace platform::testing
