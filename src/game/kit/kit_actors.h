#pragma once
// The kit's player built in code the way a level file builds it (every component in place
// before the object comes alive), for levels made in code: the bench's arena and the tests'
// levels share it, so both measure and test the same set-up.
#include <optional>

#include "engine/math/types.h"

namespace engine {
class CharacterMover;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class KitPlayer;
class PlayerWalker;
class Weapon;
class WeaponManager;

inline constexpr int kKitPlayerLayer = 8;
inline constexpr float kKitPlayerHeight = 2.0f;  // capsule height: the eye is 0.5 m above its centre

struct KitPlayerParts {
  engine::SceneObject* player = nullptr;
  engine::CharacterMover* capsule = nullptr;
  PlayerWalker* walker = nullptr;
  KitPlayer* kit_player = nullptr;
  engine::SceneObject* lean = nullptr;
  engine::SceneObject* camera = nullptr;
  WeaponManager* weapons = nullptr;
  Weapon* weapon = nullptr;
};

struct KitPlayerOptions {
  engine::Vec3 position{0, 1, 0};  // of the capsule's centre
  bool camera_on_player = true;    // the main camera a child of the player at its eye, or a root object
  bool walker_enabled = true;      // off: the walker's own update from the controls stays off
  std::optional<float> hit_points;  // also the maximum; none: the kit player's default
};

// The player (tag "Player"): capsule mover, walker, kit player and its lean point; the main
// camera with its camera control; a weapon manager holding one pistol.
KitPlayerParts build_kit_player(engine::World& world, const KitPlayerOptions& options = {});

}  // namespace game
