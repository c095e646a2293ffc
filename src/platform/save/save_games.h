#pragma once
// The save-game system, a world service: numbered slots in the data folder, one JSON file per
// slot ("save-<n>.json"), slot n belonging to the scene at build index n.
//
// Each write is atomic and carries a checksum; before a slot is overwritten its current file,
// when sound, is kept as "save-<n>.json.bak". A damaged slot file (not JSON, cut short, bad
// checksum) falls back to the backup, or counts as empty, with one log line; nothing else is
// touched. A save counts for slot n only when it is sound and names the scene at build index
// n (its index and its name), so a stale, copied or edited file is reported as "no saved game"
// and the caller starts the scene afresh. Loads go by build index, never by a name read from
// the file, and like every scene load they happen at the end of the frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "platform/save/saved_game.h"

namespace platform {

// "Name@Spawn" split at the first "@"; no "@" (or nothing after it) means no spawn point.
struct SceneLoadText {
  std::string scene;
  std::string spawn;
};
SceneLoadText parse_scene_load_text(std::string_view text);

class SaveGameSystem : public engine::WorldService {
 public:
  explicit SaveGameSystem(engine::World& world) : world_(world) {}

  void set_hooks(SaveHooks hooks) { hooks_ = std::move(hooks); }
  const SaveHooks& hooks() const { return hooks_; }

  // True when slot `slot` holds a sound save of the scene at build index `slot`. A negative or
  // out-of-range slot is false.
  bool has_saved_game(int32_t slot) const;
  // The saved game of the slot (main file, else its backup), checked as has_saved_game does.
  std::optional<SavedGame> read_saved_game(int32_t slot) const;

  // Requests the load of the slot's scene by build index; once it exists, the player is put at
  // the saved spawn point and then given the saved state. False (logged) without a saved game.
  bool load_saved_game(int32_t slot);
  // "Name" or "Name@Spawn": loads the scene by name, then puts the player at the object named
  // Spawn. An unknown scene: error log, no change (false). A missing spawn point: the scene
  // loads anyway, with a warning, and the player stays where the scene puts it.
  bool load_scene(std::string_view text);
  // Saves the active scene into `slot`, which must be its build index; `spawn_name` is the
  // spawn point a load will use (empty: none). False, logged, when nothing was written.
  bool save_game(int32_t slot, std::string_view spawn_name);

  // Empty for a negative or out-of-range slot.
  std::filesystem::path slot_file(int32_t slot) const;
  std::filesystem::path backup_file(int32_t slot) const;
  // Saves whose backup or slot file could not be written (a full or read-only disk).
  int failed_saves() const { return failed_saves_; }

 private:
  struct SlotRead {
    std::optional<SavedGame> game;
    std::optional<std::string> main_bytes;  // the main file, when it is sound for the slot
  };
  SlotRead read_slot(int32_t slot) const;
  bool slot_in_range(int32_t slot) const;
  void report(int32_t slot, const std::string& text) const;
  void place_at_spawn(const std::string& scene, const std::string& spawn);
  void restore(const PlayerSaveState& state);

  engine::World& world_;
  SaveHooks hooks_;
  // The last problem logged per slot, so that asking again about the same damage is quiet.
  mutable std::map<int32_t, std::string> reported_;
  int failed_saves_ = 0;
};

}  // namespace platform
