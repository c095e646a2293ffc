#pragma once
// The kit's player and NPCs built in code the way a level file builds them (every component in
// place before the object comes alive), for levels made in code: the bench's arena and the NPC
// tests' levels share these, so both measure and test the same set-up.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/types.h"

namespace engine {
class Animator;
class AnimatorParameterSet;
class CharacterMover;
class NavAgent;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class AI;
class DamageReceiver;
class KitPlayer;
class NpcAttack;
class PlayerWalker;
class Weapon;
class WeaponManager;

inline constexpr int kKitPlayerLayer = 8;
inline constexpr int kKitNpcLayer = 12;
inline constexpr float kKitPlayerHeight = 2.0f;  // capsule height: the eye is 0.5 m above its centre

// The animator parameters the NPC brain drives.
std::shared_ptr<engine::AnimatorParameterSet> npc_animator_parameters();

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

struct KitNpcParts {
  engine::SceneObject* object = nullptr;
  AI* ai = nullptr;
  engine::NavAgent* agent = nullptr;
  DamageReceiver* receiver = nullptr;
  NpcAttack* attack = nullptr;
  engine::Animator* animator = nullptr;
  engine::SceneObject* model = nullptr;
};

struct KitNpcOptions {
  std::string name = "NPC";
  std::string model_name = "Model";
  engine::Vec3 position{0, 0, 0};  // of the feet
  std::shared_ptr<engine::AnimatorParameterSet> animator_parameters;  // none: npc_animator_parameters()
  std::function<void(AI&)> configure;  // sets the brain's fields before the object comes alive
  bool activate = true;                // an NPC left inactive never ran its set-up (a spawner's template)
};

// An NPC: capsule collider, kinematic body, agent, damage receiver, attack, a model child with
// the animator, then the brain.
KitNpcParts build_kit_npc(engine::World& world, const KitNpcOptions& options);

}  // namespace game
