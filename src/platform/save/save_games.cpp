/*
 * Turns slot files into saved games and back, and asks the scene manager for the loads that bring
 * them in. Queries, loads and the backup step of a save share read_slot, which checks the main
 * file, then the backup, and decides what counts. A save runs all its refusals and the encoding
 * before it touches the disk, then writes the backup, then the slot file. A load just requests the
 * scene; placing and restoring the player happens in a callback given to the scene manager.
 * `reported_` links reads and saves: a sound main file or a finished save clears the slot's
 * remembered problem.
 */
#include "platform/save/save_games.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/scene/scene_manager.h"
#include "platform/save/save_file.h"

namespace platform {
namespace {

// Missing means the read gave neither bytes nor an error text. Bad covers a file that cannot be
// read, cannot be decoded, or belongs to another slot's scene.
enum class FileState { Missing, Sound, Bad };

// `game` and `bytes` are filled together for a Sound file and stay empty otherwise, so a Bad check
// cannot leak a game.
struct FileCheck {
  FileState state = FileState::Missing;
  std::optional<SavedGame> game;
  std::string bytes;
  std::string problem;  // for Bad: "is damaged: ...", "is a save of ..."
};

// Looks at root objects alone, so a tagged object nested under another is not found. The first
// match in root order wins; null when none qualifies.
engine::SceneObject* player_root(engine::World& world) {
  for (engine::SceneObject* o : world.root_objects()) {
    if (o->active_in_hierarchy() && !o->hidden() && !o->destroy_pending() && o->compare_tag("Player")) return o;
  }
  return nullptr;
}

}  // namespace

// "Hall@Door@2" gives scene "Hall" and spawn "Door@2", since later "@" signs stay in the spawn
// name. "@Door" gives an empty scene, which load_scene refuses.
SceneLoadText parse_scene_load_text(std::string_view text) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// Without a scene manager no slot is in range. With three scenes the slots are 0 to 2.
bool SaveGameSystem::slot_in_range(int32_t slot) const {
  const auto* scenes = world_.find_service<engine::SceneManager>();
  return scenes && slot >= 0 && slot < scenes->scene_count();
}

std::filesystem::path SaveGameSystem::slot_file(int32_t slot) const {
  const auto* folder = world_.find_service<engine::DataFolder>();
  if (!folder || !slot_in_range(slot)) return {};
  return folder->file(fmt::format("save-{}.json", slot));
}

std::filesystem::path SaveGameSystem::backup_file(int32_t slot) const {
  const auto* folder = world_.find_service<engine::DataFolder>();
  if (!folder || !slot_in_range(slot)) return {};
  return folder->file(fmt::format("save-{}.json.bak", slot));
}

// try_emplace inserts only when the slot has no entry yet. A first problem or a changed text is
// logged and remembered; the same text again is dropped.
void SaveGameSystem::report(int32_t slot, const std::string& text) const {
  auto [it, added] = reported_.try_emplace(slot, text);
  if (!added && it->second == text) return;
  it->second = text;
  engine::log_warning(text);
}

SaveGameSystem::SlotRead SaveGameSystem::read_slot(int32_t slot) const {
  if (!slot_in_range(slot)) return {};
  // slot_in_range has just found the scene manager, so asking for the service without a null check
  // relies on that check staying first.
  const std::string scene = world_.service<engine::SceneManager>().scene_name(slot).value_or("");
  auto check = [&](const std::filesystem::path& path) {
    FileCheck c;
    std::string error;
    std::optional<std::string> bytes = engine::read_file(path, &error, kMaxSaveFileBytes);
    if (!bytes) {
      if (!error.empty()) {
        c.state = FileState::Bad;
        c.problem = fmt::format("cannot be read: {}", error);
      }
      return c;
    }
    std::string why;
    c.game = decode_saved_game(*bytes, why);
    if (!c.game) {
      c.state = FileState::Bad;
      c.problem = fmt::format("is damaged ({})", why);
    } else if (c.game->build_index != slot || c.game->scene != scene) {
      // Index and name must both match. A "save-2.json" copied to "save-3.json" still says build
      // index 2, so it is Bad for slot 3; a reordered build list is caught by the name.
      c.state = FileState::Bad;
      c.problem = fmt::format("is a save of scene '{}' (build index {}), not of this slot's scene '{}'",
                              c.game->scene, c.game->build_index, scene);
      c.game.reset();
    } else {
      c.state = FileState::Sound;
      c.bytes = std::move(*bytes);
    }
    return c;
  };

  const std::filesystem::path main_path = slot_file(slot);
  FileCheck main = check(main_path);
  if (main.state == FileState::Sound) {
    // Forgetting the old problem lets the same damage be logged again if it returns after a sound
    // read.
    reported_.erase(slot);
    return {std::move(main.game), std::move(main.bytes)};
  }
  FileCheck backup = check(backup_file(slot));
  // Neither file exists: an ordinary empty slot, so nothing is logged.
  if (main.state == FileState::Missing && backup.state == FileState::Missing) return {};

  const std::string name = main_path.filename().string();
  std::string text;
  // Past this point the main file is Bad or Missing. When both are Missing the function has
  // already returned, so the last text below is reached with a Bad backup, whose `problem` is set.
  if (main.state == FileState::Bad) {
    text = backup.state == FileState::Sound
               ? fmt::format("Saved game in slot {}: '{}' {}; its backup is used", slot, name, main.problem)
               : fmt::format("Saved game in slot {}: '{}' {}, and there is no sound backup; the slot counts as empty",
                             slot, name, main.problem);
  } else {
    text = backup.state == FileState::Sound
               ? fmt::format("Saved game in slot {}: '{}' is missing; its backup is used", slot, name)
               : fmt::format("Saved game in slot {}: only its backup is left, and it {}; the slot counts as empty",
                             slot, backup.problem);
  }
  report(slot, text);
  // `main_bytes` stays empty when the backup is used, which tells save_game to leave that backup
  // alone.
  if (backup.state == FileState::Sound) return {std::move(backup.game), std::nullopt};
  return {};
}

bool SaveGameSystem::has_saved_game(int32_t slot) const { return read_slot(slot).game.has_value(); }

std::optional<SavedGame> SaveGameSystem::read_saved_game(int32_t slot) const { return read_slot(slot).game; }

// The slot must equal the active build index, so a save cannot be written for a scene that is not
// running.
bool SaveGameSystem::save_game(int32_t slot, std::string_view spawn_name) {
  auto* scenes = world_.find_service<engine::SceneManager>();
  if (!scenes || !world_.find_service<engine::DataFolder>()) {
    engine::log_errorf("Save to slot {} refused: this world has no scene manager or data folder", slot);
    return false;
  }
  if (!slot_in_range(slot)) {
    engine::log_errorf("Save to slot {} refused: slots are the build indices 0 to {}", slot, scenes->scene_count() - 1);
    return false;
  }
  const std::string scene = scenes->scene_name(slot).value_or("");
  if (scenes->active_build_index() != slot) {
    // Such a save would never count for its slot; writing it would only push a good one out.
    engine::log_errorf("Save to slot {} refused: the slot belongs to scene '{}', and the active scene is '{}'", slot,
                       scene, scenes->active_scene_name());
    return false;
  }
  SavedGame game{slot, scene, std::string(spawn_name), std::nullopt};
  // Without the hook, or when it returns nothing, the game is saved without a player state; a
  // later load then applies just the spawn point.
  if (hooks_.capture_player) game.player = hooks_.capture_player(world_);
  if (game.player && game.player->hit_points < kMinSavedHitPoints) {
    // Dying inside a save zone is part of play, not a fault: the slot keeps the last live save.
    engine::log_warningf("Save to slot {} skipped: the player is dead", slot);
    return false;
  }
  std::string why;
  std::optional<std::string> bytes = encode_saved_game(game, &why);
  if (!bytes) {
    engine::log_errorf("Save to slot {} refused: {}", slot, why);
    return false;
  }
  // Keep the slot's current save, if sound, as the backup; a damaged one is not kept over it.
  SlotRead current = read_slot(slot);
  std::string error;
  // The backup goes first. If it fails, the slot file is still untouched and the save stops; if
  // the slot write fails afterwards, the backup already holds the previous sound save.
  if (current.main_bytes && !engine::write_file_atomic(backup_file(slot), *current.main_bytes, &error)) {
    engine::log_errorf("Save to slot {} failed: the backup could not be written: {}", slot, error);
    ++failed_saves_;
    return false;
  }
  if (!engine::write_file_atomic(slot_file(slot), *bytes, &error)) {
    engine::log_errorf("Save to slot {} failed: {}", slot, error);
    ++failed_saves_;
    return false;
  }
  // The slot now holds a fresh save, so an earlier problem no longer describes it.
  reported_.erase(slot);
  engine::log_infof("Game saved in slot {} (scene '{}'{})", slot, scene,
                    spawn_name.empty() ? std::string() : fmt::format(", spawn point '{}'", spawn_name));
  return true;
}

bool SaveGameSystem::load_saved_game(int32_t slot) {
  auto* scenes = world_.find_service<engine::SceneManager>();
  std::optional<SavedGame> game = read_slot(slot).game;
  if (!scenes || !game) {
    engine::log_errorf("Slot {} holds no saved game; nothing is loaded", slot);
    return false;
  }
  // The callback runs after this function has returned, so it owns a copy of the game. It also
  // captures `this`, so the system must still exist when the scene arrives.
  scenes->load(game->build_index, [this, game = *game](engine::World&) {
    // The order matters: the saved position is applied last and overrides the spawn point. With no
    // player state, the spawn placement stands.
    if (!game.spawn_point.empty()) place_at_spawn(game.scene, game.spawn_point);
    if (game.player) restore(*game.player);
    engine::log_infof("Saved game of slot {} restored", game.build_index);
  });
  return true;
}

bool SaveGameSystem::load_scene(std::string_view text) {
  auto* scenes = world_.find_service<engine::SceneManager>();
  SceneLoadText parsed = parse_scene_load_text(text);
  if (!scenes || parsed.scene.empty() || !scenes->build_index_of(parsed.scene)) {
    engine::log_errorf("Scene load '{}': {}; nothing is loaded", text,
                       parsed.scene.empty() ? std::string("no scene name")
                                            : fmt::format("scene '{}' is not in the build list", parsed.scene));
    return false;
  }
  // `parsed` is captured by value because it owns its strings, while `text` is a view that may not
  // outlive this call.
  scenes->load(parsed.scene, [this, parsed](engine::World&) {
    if (!parsed.spawn.empty()) place_at_spawn(parsed.scene, parsed.spawn);
  });
  return true;
}

void SaveGameSystem::place_at_spawn(const std::string& scene, const std::string& spawn) {
  engine::SceneObject* point = world_.find(spawn);
  if (!point) {
    engine::log_warningf("Spawn point '{}' was not found in scene '{}'; the player stays where the scene puts it",
                         spawn, scene);
    return;
  }
  // The hook replaces the default placement entirely, so the tagged player is not looked up when
  // it is set.
  if (hooks_.place_player_at) {
    hooks_.place_player_at(world_, point->transform());
    return;
  }
  engine::SceneObject* player = player_root(world_);
  if (!player) {
    engine::log_warningf("No active root object tagged 'Player' to put at spawn point '{}' in scene '{}'", spawn,
                         scene);
    return;
  }
  player->transform().set_position(point->transform().position());
  player->transform().set_rotation(point->transform().rotation());
}

// The fallback applies position and rotation alone; hit points, weapons and ammunition reach the
// player only through the hook.
void SaveGameSystem::restore(const PlayerSaveState& state) {
  if (hooks_.restore_player) {
    hooks_.restore_player(world_, state);
    return;
  }
  if (engine::SceneObject* player = player_root(world_)) {
    player->transform().set_position(state.position);
    player->transform().set_rotation(state.rotation);
  } else {
    engine::log_warning("No active root object tagged 'Player' to give the saved position");
  }
}

}  // namespace platform
