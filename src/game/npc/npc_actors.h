#pragma once
// An NPC built in code the way a level file builds it (every component in place before
// the object comes alive), for levels made in code: the bench's arena and the NPC tests'
// levels share it, so both measure and test the same set-up.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/types.h"

namespace engine {
class Animator;
class AnimatorParameterSet;
class NavAgent;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class AI;
class DamageReceiver;
class NpcAttack;

inline constexpr int kKitNpcLayer = 12;

// The animator parameters the NPC brain drives.
std::shared_ptr<engine::AnimatorParameterSet> npc_animator_parameters();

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
