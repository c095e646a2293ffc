/*
 * Exercises writing a file whole through a temporary neighbour and a rename, and reading it back,
 * on the real file system in temporary folders. Failures come back as false or an empty optional
 * with a text in the caller's string; a file that is merely absent leaves that text empty. A
 * temporary file's name carries the writer's pid, which lets a later write tell a dead writer's
 * leftover from one still in use. A write can report its steps to a probe set for the whole
 * program, so a test that sets the probe must also clear it.
 */
#include "engine/io/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "temp_folder.h"

namespace engine {
namespace {

using testing::TempFolder;

TEST(AtomicFile, WriteCreatesMissingFoldersAndReplacesWholeFile) {
  TempFolder tmp;
  const auto target = tmp / "a/b/c/file.json";
  std::string error;
  ASSERT_TRUE(write_file_atomic(target, "first version, rather long", &error)) << error;
  // The second text is shorter than the first, so writing over the old file in place would leave
  // the first one's tail behind.
  ASSERT_TRUE(write_file_atomic(target, "second", &error)) << error;
  EXPECT_EQ(read_file(target), "second");
  // Nothing but the target is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(target.parent_path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(AtomicFile, EmptyAndBinaryContentsRoundTrip) {
  TempFolder tmp;
  // The length has to be given: the text starts with a zero byte, and without the 5 the string
  // would come out empty.
  const std::string binary("\0\x01\xff\n\r", 5);
  for (const std::string& bytes : {std::string(), binary}) {
    ASSERT_TRUE(write_file_atomic(tmp / "f", bytes));
    // For the empty contents this needs an optional holding an empty string; a nullopt would not
    // compare equal.
    EXPECT_EQ(read_file(tmp / "f"), bytes);
  }
}

TEST(AtomicFile, ReadTellsAbsentFromUnreadable) {
  TempFolder tmp;
  // Filled beforehand to show that reading an absent file clears the text and does not merely
  // leave it alone.
  std::string error = "stale";
  EXPECT_EQ(read_file(tmp / "absent", &error), std::nullopt);
  EXPECT_EQ(error, "");

  std::filesystem::create_directory(tmp / "folder");
  EXPECT_EQ(read_file(tmp / "folder", &error), std::nullopt);
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(AtomicFile, ReadRefusesDevicesAndFilesOverItsLimit) {
  TempFolder tmp;
  ASSERT_TRUE(write_file_atomic(tmp / "f", std::string(100, 'x')));
  std::string error;
  // The limit is inclusive: 100 bytes pass at 100 and are refused at 99.
  EXPECT_EQ(read_file(tmp / "f", &error, 100), std::string(100, 'x'));
  EXPECT_EQ(read_file(tmp / "f", &error, 99), std::nullopt);
  EXPECT_EQ(error, "cannot read '" + (tmp / "f").string() + "': it is 100 bytes, over the limit of 99");
  // An endless device is never read into memory.
  EXPECT_EQ(read_file("/dev/zero", &error), std::nullopt);
  EXPECT_EQ(error, "cannot read '/dev/zero': it is not a regular file");
}

// Opening a named pipe for reading waits for a writer that never comes; the read must refuse
// it by name at once instead of hanging the game before its first frame.
TEST(AtomicFile, ReadRefusesANamedPipeWithoutBlocking) {
  TempFolder tmp;
  const auto fifo = tmp / "project.json";
  // The mode lets the owner read the pipe, so the refusal comes from its kind and not from its
  // permissions.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(read_file(fifo, &error), std::nullopt);
  EXPECT_EQ(error, "cannot read '" + fifo.string() + "': it is not a regular file");
}

TEST(AtomicFile, WriteUnderARegularFileFailsWithThePath) {
  TempFolder tmp;
  testing::write_text(tmp / "plain", "x");
  std::string error;
  // "plain" is a file and cannot hold a folder, so the write fails while creating the parents, and
  // the file in the way keeps its contents.
  EXPECT_FALSE(write_file_atomic(tmp / "plain/sub/file", "data", &error));
  EXPECT_NE(error.find("plain/sub"), std::string::npos) << error;
  EXPECT_EQ(testing::read_text(tmp / "plain"), "x");
}

TEST(AtomicFile, RenameOntoAFolderFailsAndLeavesNoTemporaryFile) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp / "target/inner");
  std::string error;
  EXPECT_FALSE(write_file_atomic(tmp / "target", "data", &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  // The temporary file is named after the target and this process, so this is the very path the
  // failed write would have left behind.
  EXPECT_FALSE(std::filesystem::exists(atomic_temp_path(tmp / "target", ::getpid())));
}

// Global because the probe is a plain function with nowhere else to keep what it saw. It outlives
// a test, hence the clear before use.
std::vector<AtomicWriteStep> g_seen;
void record_step(AtomicWriteStep step) { g_seen.push_back(step); }

TEST(AtomicFile, ProbeSeesEveryStepInOrderAndCanBeTurnedOff) {
  TempFolder tmp;
  g_seen.clear();
  set_atomic_write_probe(record_step);
  ASSERT_TRUE(write_file_atomic(tmp / "f", "0123456789"));
  set_atomic_write_probe(nullptr);
  EXPECT_EQ(g_seen, std::vector<AtomicWriteStep>(std::begin(kAllAtomicWriteSteps), std::end(kAllAtomicWriteSteps)));
  ASSERT_TRUE(write_file_atomic(tmp / "f", "again"));
  // The size is unchanged after a second write, so the cleared probe was no longer called.
  EXPECT_EQ(g_seen.size(), std::size(kAllAtomicWriteSteps));
}

TEST(AtomicFile, StepNamesAreDistinct) {
  std::vector<std::string_view> names;
  for (AtomicWriteStep s : kAllAtomicWriteSteps) names.push_back(to_string(s));
  EXPECT_EQ(names, (std::vector<std::string_view>{"after-temp-open", "after-partial-write", "after-write",
                                                  "after-fsync", "after-rename", "after-dir-fsync"}));
}

TEST(AtomicFile, NextWriteRemovesLeftoversOfDeadWritersOnly) {
  TempFolder tmp;
  const auto target = tmp / "prefs.json";
  // No process can have a pid above the kernel's largest pid_max (2^22).
  const auto dead = atomic_temp_path(target, 4194305);
  // The parent process is running and is not this one. Our own pid would name the temporary file
  // that the write below uses itself.
  const auto live = atomic_temp_path(target, ::getppid());
  // Uses the same dead pid as the first leftover, so only the different target name protects it.
  const auto other_file = atomic_temp_path(tmp / "other.json", 4194305);
  for (const auto& p : {dead, live, other_file}) testing::write_text(p, "half a wri");

  ASSERT_TRUE(write_file_atomic(target, "whole"));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live));        // a writer still at work
  EXPECT_TRUE(std::filesystem::exists(other_file));  // another target's business
  EXPECT_EQ(read_file(target), "whole");
}

}  // namespace
}  // namespace engine
