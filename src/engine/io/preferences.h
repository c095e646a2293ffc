#pragma once
// The persistent preferences: integers, floats and texts by key, in one JSON file
// ("prefs.json") in the data folder. Every change is committed at once with an atomic
// write, so an unlock survives the app being killed right after it. Before each change the
// file as it stood is kept as "prefs.json.bak", and the file carries a checksum of its
// entries, so a file damaged on disk (cut short, a flipped bit) is caught and the last good
// copy takes its place.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include "engine/core/world.h"

namespace engine {

class DataFolder;

class Preferences : public WorldService {
 public:
  static constexpr std::string_view kFileName = "prefs.json";
  // The file as it stood before the last change.
  static constexpr std::string_view kBackupFileName = "prefs.json.bak";
  // A damaged file is kept under this name for inspection (the latest one only).
  static constexpr std::string_view kCorruptFileName = "prefs.json.corrupt";

  // Loads the file. A missing file is an empty store, unless a sound backup is left, which
  // is then used. A damaged one (not JSON, the wrong shape, a checksum that does not match,
  // bad entries) is logged with the file and what is wrong, a copy is kept aside as
  // prefs.json.corrupt, and the store goes on with the backup when it is sound, else with
  // the entries of the damaged file that were sound; the file is rewritten with them. When
  // no copy can be kept, or the file cannot be read at all, it is left as it is and nothing
  // is saved over it.
  // A file without a checksum (written by hand) is read as it is.
  explicit Preferences(const DataFolder& folder);

  // The default when the key is absent or holds another type.
  std::int32_t get_int(std::string_view key, std::int32_t default_value = 0) const;
  float get_float(std::string_view key, float default_value = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view default_value = {}) const;
  bool has_key(std::string_view key) const;

  // Each change takes effect in memory and is written at once. They return whether it
  // reached the disk; a failed write is logged and the value is kept in memory. A value
  // JSON cannot hold (a float that is not finite, a text or key that is not UTF-8) is
  // logged and refused, with no change.
  bool set_int(std::string_view key, std::int32_t value);
  bool set_float(std::string_view key, float value);
  bool set_string(std::string_view key, std::string_view value);
  bool delete_key(std::string_view key);
  bool delete_all();

  const std::filesystem::path& file() const { return file_; }
  // Writes that did not reach the disk in this store's life: changes not saved, backups and
  // kept-aside copies of a damaged file not written. A write tried and failed counts each
  // time; a file that holds every change back (it could not be read, or kept aside when
  // damaged) counts once, however many changes it holds back. A run that had any reports a
  // failure.
  int failed_writes() const { return failed_writes_; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  void load();
  bool set_value(std::string_view key, Value value);
  bool commit();

  std::filesystem::path file_;
  std::filesystem::path backup_file_;
  std::filesystem::path corrupt_file_;
  Values values_;
  // The file's bytes while they are sound and ours: what the next change keeps as the backup.
  std::optional<std::string> sound_bytes_;
  // Set when a damaged file could not be kept aside: it is then never overwritten.
  bool keep_damaged_ = false;
  // Set when the file is there but could not be read: it is then never overwritten either.
  bool keep_unread_ = false;
  // Set once the first change held back by either was told (and counted).
  bool told_held_back_ = false;
  int failed_writes_ = 0;
};

}  // namespace engine
