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

// The table of asset kinds, filled at start-up like the type registry.
class AssetKinds {
 public:
  static AssetKinds& instance();
  void add(std::string kind, AssetLoader loader) { loaders_[std::move(kind)] = std::move(loader); }
  const AssetLoader* find(std::string_view kind) const;
  bool has(std::string_view kind) const { return find(kind) != nullptr; }

 private:
  std::map<std::string, AssetLoader, std::less<>> loaders_;
};

class Assets : public WorldService {
 public:
  explicit Assets(std::string content_root) : root_(std::move(content_root)) {}
  const std::string& content_root() const { return root_; }

  // Loads (or returns the cached) asset. Paths are relative to the content folder and may
  // not leave it.
  std::optional<AssetHandle> load(std::string_view kind, std::string_view relative_path, std::string& error);

 private:
  std::string root_;
  std::map<std::string, AssetHandle, std::less<>> cache_;  // key: kind + ":" + path
};

// True when `relative` names a file inside the content folder (no absolute path, no "..").
bool is_content_path(std::string_view relative);

}  // namespace engine
