/*
 * Resolves an asset kind and a content path to a loaded asset and remembers the result.
 * Assets::load() tries its cache, then the part kinds, then the whole-file loaders, both looked up
 * in the process-wide AssetKinds table. A part is reached by loading its whole file through the
 * same function. Failures are not cached, so a later request tries again.
 */
#include "engine/core/assets.h"

#include <algorithm>
#include <filesystem>

namespace engine {

AssetKinds& AssetKinds::instance() {
  static AssetKinds kinds;
  return kinds;
}

const AssetLoader* AssetKinds::find(std::string_view kind) const {
  auto it = loaders_.find(kind);
  return it == loaders_.end() ? nullptr : &it->second;
}

const AssetPartKind* AssetKinds::find_part(std::string_view kind) const {
  auto it = parts_.find(kind);
  return it == parts_.end() ? nullptr : &it->second;
}

// Judges the text alone, without touching the disk. Whole path parts are compared, so "a..b"
// passes while "audio/../x" is refused even though it stays inside. The root name test catches
// Windows paths such as "C:x", which are not absolute.
bool is_content_path(std::string_view relative) {
  if (relative.empty()) return false;
  const std::filesystem::path p{std::string(relative)};
  if (p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

bool resolves_inside(const std::string& content_root, const std::string& full_path) {
  std::error_code ec;
  // canonical() needs the path to exist, so a missing root or file gives false.
  const std::filesystem::path root = std::filesystem::canonical(content_root, ec);
  if (ec) return false;
  const std::filesystem::path file = std::filesystem::canonical(full_path, ec);
  if (ec) return false;
  // Compared part by part, so that "content-old/x" is not taken for a file of "content".
  auto [root_end, file_it] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return root_end == root.end() && file_it != file.end();
}

std::optional<AssetHandle> Assets::load(std::string_view kind, std::string_view relative_path, std::string& error) {
  // The path is used as written: "audio/./door.wav" and "audio/door.wav" are separate entries and
  // load separately.
  const std::string key = std::string(kind) + ":" + std::string(relative_path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (const AssetPartKind* part = AssetKinds::instance().find_part(kind)) {
    // The last '#' splits the path, so a file name may contain one but a part name cannot.
    const size_t hash = relative_path.rfind('#');
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == relative_path.size()) {
      error = "asset path '" + std::string(relative_path) + "' must name a part of a " + part->whole_kind +
              " file after '#' (file#name)";
      return std::nullopt;
    }
    // This call makes the path checks and caches the whole file, so the next part of the same file
    // picks from the same object. The whole stays cached even if the part is not found.
    std::optional<AssetHandle> whole = load(part->whole_kind, relative_path.substr(0, hash), error);
    if (!whole) return std::nullopt;
    const std::string name(relative_path.substr(hash + 1));
    std::shared_ptr<void> ptr = part->pick(whole->ptr, name, error);
    if (!ptr) {
      if (error.empty()) error = "'" + std::string(relative_path) + "' names no part '" + name + "'";
      return std::nullopt;
    }
    AssetHandle h{std::string(kind), std::string(relative_path), std::move(ptr)};
    cache_.emplace(key, h);
    return h;
  }
  const AssetLoader* loader = AssetKinds::instance().find(kind);
  if (!loader) {
    error = "unknown asset kind '" + std::string(kind) + "'";
    return std::nullopt;
  }
  if (!is_content_path(relative_path)) {
    error = "asset path '" + std::string(relative_path) + "' must be relative to the content folder";
    return std::nullopt;
  }
  const std::string full = (std::filesystem::path(root_) / std::string(relative_path)).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) {
    error = "missing asset file '" + std::string(relative_path) + "'";
    return std::nullopt;
  }
  // Comes after the existence check; otherwise a missing file would be reported as leading out of
  // the folder.
  if (!resolves_inside(root_, full)) {
    error = "asset file '" + std::string(relative_path) + "' leads out of the content folder (a symbolic link?)";
    return std::nullopt;
  }
  std::shared_ptr<void> ptr = (*loader)(full, std::string(relative_path), error);
  if (!ptr) {
    if (error.empty()) error = "cannot load '" + std::string(relative_path) + "'";
    return std::nullopt;
  }
  AssetHandle h{std::string(kind), std::string(relative_path), std::move(ptr)};
  cache_.emplace(key, h);
  return h;
}

void Assets::for_each_loaded(std::string_view kind, const std::function<void(const AssetHandle&)>& visit) const {
  // Keys are sorted, so one kind's entries lie together from lower_bound on. The colon keeps
  // "mixer" from also matching "mixer_group" entries.
  const std::string prefix = std::string(kind) + ":";
  for (auto it = cache_.lower_bound(prefix); it != cache_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    visit(it->second);
  }
}

}  // namespace engine
