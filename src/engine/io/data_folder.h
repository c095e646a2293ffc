#pragma once
// Where the game keeps what it writes (preferences, saved games): the folder given with
// --data-dir, or by default the user's data folder for this application,
// $XDG_DATA_HOME/<application id> or ~/.local/share/<application id>.
#include <filesystem>
#include <string>
#include <string_view>
#include "engine/core/world.h"

namespace engine {

class DataFolder : public WorldService {
 public:
  // The identifier names the default folder. One that is not a plain folder name
  // (empty, ".", "..", or with characters other than letters, digits, '.', '_', '-')
  // comes from bad project settings: it is logged and "game" is used instead.
  explicit DataFolder(std::string_view application_id);

  // --data-dir. An empty path goes back to the default.
  void set_data_dir(std::filesystem::path dir);

  const std::filesystem::path& root() const { return root_; }
  bool is_overridden() const { return overridden_; }

  // The path of one of the game's own files, by its fixed name (say "prefs.json"). The
  // name must be a plain file name; anything that could leave the folder (a separator,
  // "." or "..", empty) is a programming error: logged, and an empty path is returned,
  // which every open refuses.
  std::filesystem::path file(std::string_view fixed_name) const;

  // The default folder for `application_id`, from the environment as it is now.
  static std::filesystem::path default_root(std::string_view application_id);
  // The folder a DataFolder of `application_id` given `data_dir` (empty: none) uses, found
  // without making one, so that the command line can check it before anything is written.
  static std::filesystem::path root_for(std::string_view application_id, const std::filesystem::path& data_dir);
  static bool is_plain_name(std::string_view name);

 private:
  std::string application_id_;
  std::filesystem::path root_;
  bool overridden_ = false;
};

}  // namespace engine
