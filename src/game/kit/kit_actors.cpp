/*
 * Builds the player's objects from the top down, each parent before its children, and wires the
 * references between them as soon as both ends exist. The returned pointers only point at the
 * parts; the world that created the objects holds them.
 */
#include "game/kit/kit_actors.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/render/camera.h"
#include "game/kit/camera_control.h"
#include "game/kit/kit_player.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"

namespace game {

using engine::SceneObject;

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
  // Sets both values together, so the player starts at full health whatever number is given.
  if (options.hit_points) p.kit_player->hitPoints = p.kit_player->maximumHitPoints = *options.hit_points;
  p.lean = &world.create_object("Lean", &player.transform());
  p.lean->transform().set_local_position({0.8f, 0.6f, 0});
  p.walker->leanObj = &p.lean->transform();

  // A root camera gets no position here; its CameraControl moves it to the walker's eye point once
  // the Follow routine runs. As a child it sits 0.5 m above the capsule's centre, at height 1.5
  // for the default position.
  p.camera = &world.create_object("Main Camera", options.camera_on_player ? &player.transform() : nullptr);
  if (options.camera_on_player) p.camera->transform().set_local_position({0, 0.5f, 0});
  p.camera->add_component<engine::Camera>().main = true;
  SceneObject& weapons = world.create_object("Weapons", &p.camera->transform());
  p.weapons = &weapons.add_component<WeaponManager>();
  SceneObject& gun = world.create_object("Pistol", &weapons.transform());
  p.weapon = &gun.add_component<Weapon>();
  p.weapon->haveWeapon = true;
  // The manager's order lists the gun's object, not its Weapon component.
  p.weapons->weaponOrder.emplace_back(&gun);
  auto& cc = p.camera->add_component<CameraControl>();
  cc.playerObj = &player;
  cc.weaponObj = &weapons;
  return p;
}

}  // namespace game
