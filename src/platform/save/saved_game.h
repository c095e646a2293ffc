#pragma once
// What a saved game holds. The player belongs to the game layer, so its state is a plain
// struct here and the game installs the hooks that capture and restore it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine {
class World;
class Transform;
}  // namespace engine

namespace platform {

struct WeaponAmmo {
  int32_t weapon = 0;  // weapon number
  int32_t amount = 0;  // rounds in total, magazine and reserve [Limit: >= 0]
  // Of them, rounds in the magazine; -1 when not stored (slots written before magazines).
  int32_t in_magazine = -1;
  bool operator==(const WeaponAmmo&) const = default;
};

// A player with fewer hit points is dead: never saved, and a slot holding one is damaged.
inline constexpr float kMinSavedHitPoints = 1.0f;

struct PlayerSaveState {
  engine::Vec3 position{0.0f, 0.0f, 0.0f};   // world position, finite
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation, unit length
  float hit_points = 100.0f;                 // finite, at least kMinSavedHitPoints
  std::vector<int32_t> weapons_owned;        // weapon numbers
  std::vector<WeaponAmmo> ammunition;        // per weapon number
  int32_t current_weapon = 0;
  bool operator==(const PlayerSaveState&) const = default;
};

struct SavedGame {
  int32_t build_index = 0;   // the scene, and the slot it belongs to
  std::string scene;         // that scene's name when saved; checked, never loaded by
  std::string spawn_point;   // object name in the scene; empty: none
  std::optional<PlayerSaveState> player;
  bool operator==(const SavedGame&) const = default;
};

// The game's side of saving. Each hook is optional.
struct SaveHooks {
  // The player's state now, or nothing when there is no player to save.
  std::function<std::optional<PlayerSaveState>(engine::World&)> capture_player;
  // Applies a saved state once the saved scene has been created. Without this hook the active
  // root object tagged "Player" is moved to the saved position and rotation.
  std::function<void(engine::World&, const PlayerSaveState&)> restore_player;
  // Puts the player at a spawn point. Without this hook the active root object tagged
  // "Player" takes the spawn point's position and rotation.
  std::function<void(engine::World&, engine::Transform& spawn)> place_player_at;
};

}  // namespace platform
