// The preferences file: any bytes as prefs.json in a data folder, then the store is loaded.
// A damaged file is kept aside and replaced by its sound entries, so loading what was
// written back must be clean, and must not rewrite the file again.
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/io/preferences.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string read_all(const std::filesystem::path& p) { return engine::read_file(p).value_or(std::string()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = fuzz::scratch_folder() / "data";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  engine::DataFolder folder("com.fuzz.game");
  folder.set_data_dir(dir);
  fuzz::write_bytes(folder.file(engine::Preferences::kFileName), fuzz::as_text(data, size));

  engine::LogCapture first_log;
  {
    engine::Preferences first(folder);
    (void)first.get_int("volume");
  }
  const std::string written = read_all(folder.file(engine::Preferences::kFileName));
  const bool damaged = first_log.count_level(engine::LogLevel::Error) > 0;
  if (damaged) {
    FUZZ_CHECK(read_all(folder.file(engine::Preferences::kCorruptFileName)) == fuzz::as_text(data, size),
               "the damaged bytes are kept aside as they were");
  }

  engine::LogCapture second_log;
  engine::Preferences second(folder);
  FUZZ_CHECK(second_log.count_level(engine::LogLevel::Error) == 0, second_log.lines().front().text + "\nafter\n" + written);
  FUZZ_CHECK(read_all(folder.file(engine::Preferences::kFileName)) == written, "a sound file is not rewritten");
  // One change and a reload keep it, whatever the file held before.
  FUZZ_CHECK(second.set_int("fuzz.check", 7), "a write to the scratch folder succeeds");
  engine::Preferences third(folder);
  FUZZ_CHECK(third.get_int("fuzz.check") == 7, "a committed change survives a reload");
  return 0;
}
