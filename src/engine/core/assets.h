#pragma once
// Assets named by files under the content folder ({"clip": "audio/door.wav"} in a scene).
// Each kind registers a loader once; the world's Assets service caches what it loaded.
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/values.h"
#include "engine/core/world.h"

namespace engine {

// Turns a file into an asset; on failure returns null and says why in `error`.
using AssetLoader = std::function<std::shared_ptr<void>(const std::string& full_path, const std::string& relative_path,
                                                        std::string& error)>;

// Picks a named part out of a loaded whole asset; on failure returns null and says why.
using AssetPartPicker =
    std::function<std::shared_ptr<void>(const std::shared_ptr<void>& whole, const std::string& part, std::string& error)>;

// A kind whose assets are parts of another kind's file, named after '#' in the path
// ("audio/music.mixer.json#Quiet"): the whole file is loaded and cached once under its own
// kind, so every part of one file shares the same whole.
struct AssetPartKind {
  std::string whole_kind;
  AssetPartPicker pick;
};

// The table of asset kinds, filled at start-up like the type registry.
class AssetKinds {
 public:
  static AssetKinds& instance();
  void add(std::string kind, AssetLoader loader) { loaders_[std::move(kind)] = std::move(loader); }
  void add_part(std::string kind, std::string whole_kind, AssetPartPicker pick) {
    parts_[std::move(kind)] = AssetPartKind{std::move(whole_kind), std::move(pick)};
  }
  const AssetLoader* find(std::string_view kind) const;
  const AssetPartKind* find_part(std::string_view kind) const;
  bool has(std::string_view kind) const { return find(kind) != nullptr || find_part(kind) != nullptr; }

 private:
  std::map<std::string, AssetLoader, std::less<>> loaders_;
  std::map<std::string, AssetPartKind, std::less<>> parts_;
};

class Assets : public WorldService {
 public:
  explicit Assets(std::string content_root) : root_(std::move(content_root)) {}
  const std::string& content_root() const { return root_; }

  // Loads (or returns the cached) asset. Paths are relative to the content folder and may
  // not leave it.
  std::optional<AssetHandle> load(std::string_view kind, std::string_view relative_path, std::string& error);

  // Every asset of `kind` loaded so far (services that keep state in their assets walk them).
  void for_each_loaded(std::string_view kind, const std::function<void(const AssetHandle&)>& visit) const;

 private:
  std::string root_;
  std::map<std::string, AssetHandle, std::less<>> cache_;  // key: kind + ":" + path
};

// True when `relative` names a file inside the content folder (no absolute path, no "..").
bool is_content_path(std::string_view relative);

// Whether the existing file `full_path`, with every symbolic link followed, lies inside the
// content folder: a link in the folder may not hand the game a file from elsewhere.
bool resolves_inside(const std::string& content_root, const std::string& full_path);

}  // namespace engine
