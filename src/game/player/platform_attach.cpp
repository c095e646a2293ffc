/*
 * Reparents the player, camera and body model under the platform on entry and back to the root on
 * exit. The carrying_ flag links the events: entry sets it, and while it is set each physics step
 * checks that the ride can go on. Lost volumes, disabling and destruction all end in set_down().
 */
#include "game/player/platform_attach.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/player/trigger_volume.h"

namespace game {

void PlatformAttach::describe(engine::TypeInfo<PlatformAttach>& t) {
  t.field("Player", &PlatformAttach::Player)
      .field("FPSCamera", &PlatformAttach::FPSCamera)
      .field("PlayerCharacterModel", &PlatformAttach::PlayerCharacterModel)
      .field("ObjectToParent", &PlatformAttach::ObjectToParent);
}

void PlatformAttach::on_trigger_enter(engine::Collider& other) {
  engine::SceneObject* player = Player.get();
  // Compares the object itself, so a collider on one of the player's child objects does not count.
  if (!player || &other.object() != player) return;
  engine::SceneObject* platform = ObjectToParent.get();
  if (!platform) {
    if (!warned_no_parent_) {
      engine::log_errorf("PlatformAttach on '{}': no ObjectToParent, so the player does not ride", object().name());
    }
    warned_no_parent_ = true;
    return;
  }
  // An inactive platform would switch the player off with it.
  if (!platform->active_in_hierarchy()) return;
  for (engine::SceneObject* o : {player, FPSCamera.get(), PlayerCharacterModel.get()}) {
    // The camera and the model are optional; an unset one is skipped.
    if (o) o->transform().set_parent(&platform->transform(), true);
  }
  carrying_ = true;
}

void PlatformAttach::on_trigger_exit(engine::Collider& other) {
  engine::SceneObject* player = Player.get();
  if (!player || &other.object() != player) return;
  for (engine::SceneObject* o : {player, FPSCamera.get(), PlayerCharacterModel.get()}) {
    // Detaches from whatever the parent is, unlike set_down(), which checks for this platform.
    if (o) o->transform().set_parent(nullptr, true);
  }
  carrying_ = false;
}

void PlatformAttach::on_physics_step() {
  if (!carrying_) return;
  // No leave event comes for a volume switched off or a player switched off inside it.
  const engine::SceneObject* player = Player.get();
  if (!has_live_trigger(object()) || !player || !player->active_in_hierarchy()) set_down();
}

void PlatformAttach::on_disable() { set_down(); }

void PlatformAttach::on_destroy_requested() { set_down(); }

// Clearing the flag first makes repeated calls harmless, as when disabling is followed by
// destruction. With the platform already gone there is no parent to compare against, so nothing is
// moved.
void PlatformAttach::set_down() {
  if (!carrying_) return;
  carrying_ = false;
  engine::SceneObject* platform = ObjectToParent.get();
  if (!platform) return;
  // Only what still rides this platform: anything moved elsewhere since is left there.
  for (engine::SceneObject* o : {Player.get(), FPSCamera.get(), PlayerCharacterModel.get()}) {
    if (o && o->transform().parent() == &platform->transform()) o->transform().set_parent(nullptr, true);
  }
}

}  // namespace game
