#pragma once
// Watched fields: `--watch 'Level/Player:Transform.position'` writes a field's value, read
// through the type registry, every N frames, to the log or as JSON lines to a file.
// The object is named by its path as traces print it. A watch is checked against the start
// scene before the run; after each scene load it is looked up again, and one warning says
// when it names nothing there.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

struct FieldInfo;
class TypeInfoBase;

struct WatchSpec {
  std::string path;   // "Level/Player"
  std::string type;   // "Transform"
  std::string field;  // "position"
  std::string label() const { return path + ":" + type + "." + field; }
};

// "PATH:Type.field[,PATH:Type.field...]"; null with the problem in `error`.
std::optional<std::vector<WatchSpec>> parse_watches(std::string_view list, std::string& error);
// The problems of types and fields that do not exist, with the closest names; the component
// types must be registered.
std::vector<std::string> check_watch_fields(const std::vector<WatchSpec>& specs);
// The problems of paths that name no object of the world, with the closest paths.
std::vector<std::string> check_watch_paths(const World& world, const std::vector<WatchSpec>& specs);

// The names among `names` nearest to `wanted` by edit distance (at most three, and only those
// near enough to be a likely slip), nearest first.
std::vector<std::string> closest_names(std::string_view wanted, const std::vector<std::string>& names);

class Watcher : public WorldService {
 public:
  // `file` empty: the values go to the log. `every` [Limit: >= 1].
  Watcher(std::vector<WatchSpec> specs, int every, std::unique_ptr<std::ofstream> file);
  void after_routines(World& world) override;

 private:
  struct Watch {
    WatchSpec request;
    const TypeInfoBase* type = nullptr;
    const FieldInfo* field = nullptr;
    Ref<SceneObject> object;
    bool warned = false;  // named nothing at the last load
  };
  void resolve(World& world, Watch& w, bool after_load);

  std::vector<Watch> watches_;
  int every_;
  std::unique_ptr<std::ofstream> file_;
  double loaded_at_ = -1;  // the level load time the watches were last looked up for
};

}  // namespace engine
