#pragma once
// The damage receiver on an NPC: hit points and death, the hit handed to the brain (which
// may turn the NPC on its attacker), the NPC's flinch (its hit reaction, at most once per wait), and the
// flag that says whether the NPC is on a navigation link now (so a death there lands the body
// at the link's end rather than leaving it hanging in mid-jump).
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "game/kit/damage.h"

namespace game {

class AI;

class DamageReceiver : public engine::Component, public Damageable {
  GAME_COMPONENT(DamageReceiver)

 public:
  static void describe(engine::TypeInfo<DamageReceiver>& t);

  float hitPoints = 100;            // the NPC dies at or below 0
  bool hitReaction = true;          // the NPC flinches when hit; off during the wait below
  float hitReactionWait = 1.0f;     // seconds between two flinches [Limit: >= 0]
  bool raiseListenRange = false;    // every hit raises the NPC's listenRange to the value below
  float listenRangeOnHit = 60.0f;   // metres [Limit: >= 0]
  bool IfDieOnNavMeshLink = false;  // written by the NPC as it travels: it is on a link now
  bool dead = false;

  // The hit points the NPC started with: taken before its first frame, or at the first hit
  // when that comes earlier.
  float initial_hit_points() const;

  // Damage: attackedTime, the attacker rules, the flinch, and death at 0 or below.
  void apply_damage(const DamageInfo& info) override;

 protected:
  void on_start() override;

 private:
  void die(AI* ai);
  engine::Routine HitReactionWait();
  void record_initial();

  float initial_hit_points_ = 100;
  bool initial_recorded_ = false;
};

}  // namespace game
