/*
 * Builds a ready-made player rig and NPCs out of components and returns pointers to their parts.
 * The player is assembled while active, with the camera, weapon manager and pistol nested under
 * one another and linked by reference at the end. An NPC is assembled while inactive and switched
 * on last, after the caller's configure function has set its brain. The world creates the objects,
 * and the returned structs only point at them.
 */
#include "game/kit/kit_actors.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_parameters.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/kit/camera_control.h"
#include "game/kit/damage_receiver.h"
#include "game/kit/kit_player.h"
#include "game/kit/npc_attack.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/ai.h"

namespace game {

using engine::SceneObject;

// Each call makes a new set, so NPCs built without a set of their own do not share one.
std::shared_ptr<engine::AnimatorParameterSet> npc_animator_parameters() {
  using T = engine::AnimatorParameterType;
  return std::make_shared<engine::AnimatorParameterSet>(
      std::vector<engine::AnimatorParameter>{{"AnimState", T::Int},
                                             {"AttackState", T::Int},
                                             {"HitState", T::Int},
                                             {"Attack", T::Trigger},
                                             {"Hit", T::Bool},
                                             {"IdleWalkRunAttack", T::Bool},
                                             {"Jump", T::Bool},
                                             {"Climb", T::Bool}},
      1);
}

KitPlayerParts build_kit_player(engine::World& world, const KitPlayerOptions& options) {
  KitPlayerParts p;
  SceneObject& player = world.create_object("Player");
  player.set_tag("Player");
  player.set_layer(kKitPlayerLayer);
  player.transform().set_position(options.position);
  p.player = &player;
  p.capsule = &player.add_component<engine::CharacterMover>();
  p.capsule->set_height(kKitPlayerHeight);
  p.capsule->set_radius(0.4f);
  p.walker = &player.add_component<PlayerWalker>();
  if (!options.walker_enabled) p.walker->set_enabled(false);
  p.kit_player = &player.add_component<KitPlayer>();
  // Sets the current and maximum hit points together, so that healing stops at the value the
  // player started with.
  if (options.hit_points) p.kit_player->hitPoints = p.kit_player->maximumHitPoints = *options.hit_points;
  p.lean = &world.create_object("Lean", &player.transform());
  p.lean->transform().set_local_position({0.8f, 0.6f, 0});
  p.walker->leanObj = &p.lean->transform();

  p.camera = &world.create_object("Main Camera", options.camera_on_player ? &player.transform() : nullptr);
  // The offset is from the capsule's centre: a player at height 1 has its camera at 1.5. A root
  // camera gets no position here and relies on the camera control's follow routine.
  if (options.camera_on_player) p.camera->transform().set_local_position({0, 0.5f, 0});
  p.camera->add_component<engine::Camera>().main = true;
  SceneObject& weapons = world.create_object("Weapons", &p.camera->transform());
  p.weapons = &weapons.add_component<WeaponManager>();
  SceneObject& gun = world.create_object("Pistol", &weapons.transform());
  p.weapon = &gun.add_component<Weapon>();
  p.weapon->haveWeapon = true;
  p.weapons->weaponOrder.emplace_back(&gun);
  auto& cc = p.camera->add_component<CameraControl>();
  // The follow routine looks up playerObj on every pass, so the reference may be set after the
  // component is added.
  cc.playerObj = &player;
  cc.weaponObj = &weapons;
  return p;
}

KitNpcParts build_kit_npc(engine::World& world, const KitNpcOptions& options) {
  KitNpcParts n;
  SceneObject& o = world.create_object(options.name);
  // Adding components to an active object could start their set-up before the rest are there.
  // Nothing between here and the final set_active may switch the object on.
  o.set_active(false);
  o.set_layer(kKitNpcLayer);
  o.transform().set_position(options.position);
  auto& body = o.add_component<engine::CapsuleCollider>();
  body.set_radius(0.4f);
  body.set_height(2.0f);
  // Half the height of 2, so the capsule spans 0 to 2 above the object's origin and the origin
  // lies at the feet.
  body.set_center({0, 1, 0});
  // Kinematic, so forces and collisions do not push the NPC about.
  o.add_component<engine::Rigidbody>().set_kinematic(true);
  n.agent = &o.add_component<engine::NavAgent>();
  n.receiver = &o.add_component<DamageReceiver>();
  n.attack = &o.add_component<NpcAttack>();
  n.model = &world.create_object(options.model_name, &o.transform());
  n.animator = &n.model->add_component<engine::Animator>();
  // A set passed in the options is used as it is, so several NPCs given the same pointer refer to
  // the same set.
  n.animator->set_controller(options.animator_parameters ? options.animator_parameters : npc_animator_parameters());
  n.ai = &o.add_component<AI>();
  n.ai->objectWithAnims = &n.model->transform();
  // Runs after objectWithAnims is set, so the caller may replace that too, and before activation,
  // so the brain's set-up sees the final values.
  if (options.configure) options.configure(*n.ai);
  // With activate false the object stays inactive, and whoever uses it as a template must switch
  // on the copies.
  o.set_active(options.activate);
  n.object = &o;
  return n;
}

}  // namespace game
