/*
 * Turns trigger events into calls on the kit walker. Each volume finds the walker behind the
 * collider that entered or left and passes itself along, so the walker knows which volume is
 * meant. Colliders with no walker above them are ignored.
 */
#include "game/kit/kit_volumes.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/kit/player_walker.h"

namespace game {

PlayerWalker* walker_of(engine::Collider& other) {
  // The mover is the player's own collider; a child collider of the player counts as well.
  for (engine::Transform* t = &other.object().transform(); t; t = t->parent()) {
    // The search starts at the collider's own object and climbs to the root, so the nearest walker
    // wins.
    if (PlayerWalker* w = t->object().get_component<PlayerWalker>()) return w;
  }
  return nullptr;
}

// One enabled trigger collider is enough; solid colliders on the object do not count.
bool volume_live(const engine::Component& volume) {
  if (!volume.active_and_enabled()) return false;
  for (const engine::Collider* c : volume.object().get_components<engine::Collider>()) {
    if (c->is_trigger() && c->enabled()) return true;
  }
  return false;
}

void LadderVolume::describe(engine::TypeInfo<LadderVolume>& t) {
  t.field("climbSpeed", &LadderVolume::climbSpeed).min(0);
}

void LadderVolume::on_trigger_enter(engine::Collider& other) {
  if (PlayerWalker* w = walker_of(other)) w->enter_ladder(*this);
}

void LadderVolume::on_trigger_exit(engine::Collider& other) {
  if (PlayerWalker* w = walker_of(other)) w->leave_ladder(*this);
}

void EdgeClimbVolume::describe(engine::TypeInfo<EdgeClimbVolume>& t) {
  t.field("pushSpeed", &EdgeClimbVolume::pushSpeed).min(0);
}

void EdgeClimbVolume::on_trigger_enter(engine::Collider& other) {
  if (PlayerWalker* w = walker_of(other)) w->enter_edge_climb(*this);
}

void EdgeClimbVolume::on_trigger_exit(engine::Collider& other) {
  if (PlayerWalker* w = walker_of(other)) w->leave_edge_climb(*this);
}

}  // namespace game
