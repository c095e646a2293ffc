#include "game/npc/damage_receiver.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/npc/ai.h"
#include "game/npc/npc_registry.h"

namespace game {

void DamageReceiver::describe(engine::TypeInfo<DamageReceiver>& t) {
  t.field("hitPoints", &DamageReceiver::hitPoints)
      .field("hitReaction", &DamageReceiver::hitReaction)
      .field("hitReactionWait", &DamageReceiver::hitReactionWait)
      .min(0)
      .field("raiseListenRange", &DamageReceiver::raiseListenRange)
      .field("listenRangeOnHit", &DamageReceiver::listenRangeOnHit)
      .min(0)
      .field("IfDieOnNavMeshLink", &DamageReceiver::IfDieOnNavMeshLink)
      .field("dead", &DamageReceiver::dead);
}

void DamageReceiver::record_initial() {
  if (initial_recorded_) return;
  initial_recorded_ = true;
  initial_hit_points_ = hitPoints;
}

float DamageReceiver::initial_hit_points() const { return initial_recorded_ ? initial_hit_points_ : hitPoints; }

void DamageReceiver::on_start() { record_initial(); }

void DamageReceiver::apply_damage(const DamageInfo& info) {
  if (dead) return;
  record_initial();
  hitPoints -= info.damage;
  AI* ai = get_component<AI>();
  if (ai) ai->on_hit(info, *this);
  if (hitPoints <= 0) {
    die(ai);
    return;
  }
  // A flinch, then none for the wait: a burst of hits does not keep the NPC reeling.
  if (ai && hitReaction && ai->active_and_enabled()) {
    ai->HitReaction();
    hitReaction = false;
    start_routine(HitReactionWait(), "HitReactionWait");
  }
}

void DamageReceiver::die(AI* ai) {
  dead = true;
  stop_all_routines();
  engine::NavAgent* agent = get_component<engine::NavAgent>();
  if (ai) {
    // Disabling the brain ends its routines (a reaction under way closes first); other NPCs
    // read a disabled brain as a dead target.
    ai->set_enabled(false);
    // The body plays its death and stays down: no later transition of the model leaves it.
    if (engine::Animator* animator = ai->animation.AnimatorComponent.get()) animator->set_bool("Dead", true);
    if (NpcRegistry* registry = ai->setup.NPCRegistryComponent.get()) registry->remove(*ai);
  }
  if (agent) {
    // Killed in mid-jump or mid-climb: the body comes down at the link's far end.
    if (IfDieOnNavMeshLink && agent->on_link()) {
      if (const std::optional<engine::NavLinkData> link = agent->current_link()) {
        agent->transform().set_position(link->end + engine::Vec3(0, agent->base_offset, 0));
        agent->complete_link();
      }
    }
    agent->set_enabled(false);
  }
}

engine::Routine DamageReceiver::HitReactionWait() {
  co_await engine::wait_seconds(hitReactionWait);
  hitReaction = true;
}

}  // namespace game
