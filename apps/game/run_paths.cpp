/*
 * Turns down places a run must not write to by returning a message, where an empty string means no
 * objection. One check climbs from the wanted data folder to its nearest existing ancestor. The
 * other resolves an output file and compares it with the kept places, by path first and by file
 * identity last, since that last step may walk whole folder trees.
 */
#include "apps/game/run_paths.h"

#include <fmt/format.h>

#include <optional>

#include "engine/io/resolved_path.h"

namespace fs = std::filesystem;

namespace app {

// For '/a/f/data' where '/a/f' is a file, the first turn finds nothing at the full path and the
// second finds the file, which the message then names as the obstacle.
std::string check_data_folder(const fs::path& dir, const std::string& label) {
  std::error_code ec;
  const fs::path full = fs::absolute(dir, ec);
  if (ec) return {};
  // The game makes what is missing of the folder; the nearest part that is there must be one.
  for (fs::path at = full;; at = at.parent_path()) {
    const fs::file_status status = fs::status(at, ec);
    if (fs::exists(status)) {
      if (fs::is_directory(status)) return {};
      if (at == full) return fmt::format("{}: '{}' is a file, not a folder", label, dir.string());
      return fmt::format("{}: '{}' cannot be made: '{}' is a file", label, dir.string(), at.string());
    }
    // The root is its own parent, so without this test a path with no existing part would loop for
    // ever.
    if (at == at.parent_path()) return {};
  }
}

namespace {

// A file of `folder` or its subfolders that is `file` under another name: a hard link,
// which no comparison of paths can see.
std::optional<fs::path> same_file_in(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // `ec` ends the walk, so errors about a single entry go to a code of their own and only that
    // entry is passed over.
    std::error_code entry_error;
    if (it->is_regular_file(entry_error) && fs::equivalent(it->path(), file, entry_error)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::string check_output_file(const std::string& option, const fs::path& file, const KeptPlaces& kept) {
  const std::string named = fmt::format("{} '{}'", option, file.string());
  const fs::path target = engine::resolve_path(file);
  if (engine::is_within(target, engine::resolve_path(kept.data_folder))) {
    return fmt::format("{} lies in the data folder '{}', which keeps the saves and preferences: write it elsewhere",
                       named, kept.data_folder.string());
  }
  if (engine::is_within(target, engine::resolve_path(kept.content_folder))) {
    return fmt::format("{} lies in the content folder '{}': write it elsewhere", named, kept.content_folder.string());
  }
  if (!kept.input_script.empty() && target == engine::resolve_path(kept.input_script)) {
    return fmt::format("{} is the input script: write it elsewhere", named);
  }
  if (!kept.log_file.empty() && target == engine::resolve_path(kept.log_file)) {
    return fmt::format("{} is the log file: write it elsewhere", named);
  }
  std::error_code ec;
  // A file with one link has no other name, and one not yet there has none at all, so neither
  // costs a walk through both folders.
  if (fs::is_regular_file(target, ec) && fs::hard_link_count(target, ec) > 1) {
    std::optional<fs::path> same = same_file_in(target, kept.data_folder);
    if (!same) same = same_file_in(target, kept.content_folder);
    // These two may lie outside both folders, so they are compared singly, and only while no match
    // has been found.
    for (const fs::path* single : {&kept.input_script, &kept.log_file}) {
      if (!same && !single->empty() && fs::equivalent(target, *single, ec)) same = *single;
    }
    if (same) {
      return fmt::format("{} is another name (a hard link) of '{}', a file the game keeps: write it elsewhere", named,
                         same->string());
    }
  }
  return {};
}

}  // namespace app
