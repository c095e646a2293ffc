/*
 * Picks the folder that holds the game's files and builds paths inside it. A given folder wins;
 * otherwise the choice goes from an absolute XDG_DATA_HOME to the home folder and ends at the
 * working directory. The constructor and set_data_dir keep the result, while root_for applies the
 * same rules without an object. Only paths are computed here: no folder is created or checked for
 * existence.
 */
#include "engine/io/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kFallbackApplicationId = "game";

bool is_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// $HOME, or the password database when it is unset (a service started without one).
std::filesystem::path home_folder() {
  // An empty HOME fails the leading slash test just as a relative one does, so both fall through
  // to the password database.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

}  // namespace

bool DataFolder::is_plain_name(std::string_view name) {
  // "." and ".." consist of allowed characters, and all_of is true for an empty range, so these
  // three need their own test.
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), is_id_char);
}

std::filesystem::path DataFolder::default_root(std::string_view application_id) {
  // Relative values are invalid by the XDG rules and are ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / application_id;
  }
  std::filesystem::path home = home_folder();
  if (home.empty()) {
    log_warningf("No home folder is known (HOME is unset); the data folder is './{}' instead", application_id);
    return std::filesystem::path(".") / application_id;
  }
  return home / ".local" / "share" / application_id;
}

DataFolder::DataFolder(std::string_view application_id) : application_id_(application_id) {
  if (!is_plain_name(application_id_)) {
    log_errorf("Application identifier '{}' cannot name a data folder (use letters, digits, '.', '_' and '-'); "
               "using '{}'",
               application_id_, kFallbackApplicationId);
    application_id_ = kFallbackApplicationId;
  }
  root_ = default_root(application_id_);
}

std::filesystem::path DataFolder::root_for(std::string_view application_id, const std::filesystem::path& data_dir) {
  if (!data_dir.empty()) return data_dir;
  return default_root(is_plain_name(application_id) ? application_id : kFallbackApplicationId);
}

void DataFolder::set_data_dir(std::filesystem::path dir) {
  overridden_ = !dir.empty();
  root_ = root_for(application_id_, dir);
}

std::filesystem::path DataFolder::file(std::string_view fixed_name) const {
  if (!is_plain_name(fixed_name)) {
    // Stops a build with assertions on; with NDEBUG the call goes on to the log line and the empty
    // path.
    assert(!"data file names are fixed plain names");
    log_errorf("Refused data file name '{}': not a plain file name", fixed_name);
    return {};
  }
  return root_ / fixed_name;
}

}  // namespace engine
