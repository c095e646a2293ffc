// Perception: dead targets, hearing the player's shots, a leaning player, the sight ray with
// its behind test, hearing a fighting NPC, and running after a known target.
#include "game/npc/ai.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "game/kit/player_walker.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/npc_trace.h"

namespace game {

using engine::Vec3;

bool AI::target_is_player() const {
  const engine::Transform* t = target.get();
  return t && t == playerTransform.get();
}

bool AI::target_is_lean_point() const {
  const engine::Transform* t = target.get();
  return t && t == lean_point();
}

void AI::CanSeeTarget() {
  const float t = now();
  // Blind for a second after spawning.
  if (spawnTime + 1 > t) return;

  // A dead target is dropped.
  {
    const AI* target_ai = TargetAIComponent.get();
    const engine::Transform* tgt = target.get();
    if ((target_ai && !target_ai->active_and_enabled()) || (tgt && !tgt->object().active_in_hierarchy())) {
      trace_npc_target(*this, nullptr, "gone");
      target = nullptr;
      TargetAIComponent = nullptr;
      targetVisible = false;
      heardTarget = false;
      return;
    }
  }

  // The player: a friendly NPC the player never attacked ignores the player entirely.
  const PlayerWalker* walker = FPSWalker.get();
  engine::Transform* player = playerTransform.get();
  const bool player_checks =
      !(factionNum == 1 && !playerAttacked) && walker && walker->capsule() != nullptr && player != nullptr;
  if (player_checks) {
    const float player_eye = player_eye_height();
    const float dist = engine::distance(eye_point(), player->position() + engine::kWorldUp * player_eye);

    // Hearing an unsilenced shot, through walls and from behind.
    auto heard_a_shot = [&] {
      if (heardPlayer || huntPlayer || !(t > walker->dropTime + 2.5f) || !(dist < listenRange)) return false;
      if (target && !target_is_player() && !target_is_lean_point()) return false;
      const WeaponManager* weapons = PlayerWeaponsComponent.get();
      Weapon* weapon = weapons ? weapons->current_weapon() : nullptr;
      if (!weapon) return false;
      WeaponBehaviorComponent = weapon;
      return weapon->shootStartTime + 2 > t && !weapon->silentShots;
    };
    if (heard_a_shot()) {
      if (target_is_lean_point()) {
        targetEyeHeight = 0;
        pursueTarget = true;
      } else {
        trace_npc_target(*this, player, "heard");
        target = player;
        targetEyeHeight = player_eye;
      }
      timeout = t + 6;
      heardPlayer = true;
      return;
    }

    if (huntPlayer) {
      trace_npc_target(*this, player, "ordered");
      target = player;
      targetEyeHeight = player_eye;
    }

    // A player leaning round a corner is seen at the lean point by an NPC that is alert.
    engine::Transform* lean = lean_point();
    if (dist < attackRangeAmt && lean) {
      const float lean_amount = std::abs(walker->leanAmt);
      if (dist > 2 && lean_amount > 0.1f && target_is_player() && (attackedTime + 6 > t || heardPlayer)) {
        trace_npc_target(*this, lean, "seen");
        target = lean;
        targetEyeHeight = 0;
      }
      if ((dist < 2 || lean_amount < 0.1f) && target_is_lean_point()) {
        trace_npc_target(*this, player, "seen");
        target = player;
        targetEyeHeight = player_eye;
      }
    }
  }

  const AI* target_ai = TargetAIComponent.get();
  const bool npc_target = target_ai && target_ai->active_and_enabled() && target;
  if (!target_is_player() && !target_is_lean_point() && !npc_target) {
    targetVisible = false;
    return;
  }

  // The sight ray, eye to eye.
  const engine::Transform& tgt = *target.get();
  const Vec3 eye = eye_point();
  targetPos = target_eye_point();
  targetDistance = engine::distance(eye, targetPos);
  targetDirection = targetDistance > 0.00001f ? (targetPos - eye) / targetDistance : Vec3(0, 0, 0);
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }
  engine::Physics* p = physics();
  hits = p ? p->raycast_all(eye, targetDirection, targetDistance, searchMask.bits) : std::vector<engine::RaycastHit>{};
  sightBlocked = false;

  // A calm NPC does not see a player behind it, unless the player sprints.
  if (!huntPlayer && timeout < t && attackedTime + 6 < t && (target_is_player() || target_is_lean_point()) &&
      !heardPlayer && !(walker && walker->sprintActive)) {
    const Vec3 to_target = engine::normalise(targetPos - eye);
    if (glm::dot(to_target, self().forward()) < -0.45f) {
      sightBlocked = true;
      playerIsBehind = true;
      targetVisible = false;
      return;
    }
  }

  playerIsBehind = false;
  // The hits in the order the cast gives them, unsorted: the first one that is neither the
  // target nor this NPC blocks the view.
  bool seen = true;
  for (const engine::RaycastHit& hit : hits) {
    const engine::Transform* hit_transform = hit.transform.get();
    if (!hit_transform) continue;
    if (hit_transform->is_child_of(tgt)) break;
    if (hit_transform->is_child_of(self())) continue;
    seen = false;
    break;
  }

  if (seen) {
    pursueTarget = target_is_lean_point();
    targetVisible = true;
    return;
  }
  sightBlocked = true;
  if (target_ai && !huntPlayer && target_ai->attackTime > t &&
      engine::distance(self().position(), tgt.position()) < listenRange) {
    // Out of sight but fighting within earshot: search for it.
    timeout = t + 6;
    heardTarget = true;
  }
  targetVisible = false;
}

void AI::SearchTarget() {
  if (!attackFinished) return;  // a shot is under way
  const AI* target_ai = TargetAIComponent.get();
  const engine::Transform* tgt = target.get();
  if (target_is_player() || target_is_lean_point() || (target_ai && target_ai->active_and_enabled() && tgt)) {
    if (!huntPlayer) {
      speedAmt = runSpeed;
      TravelToPoint(tgt->position());
    }
  } else {
    timeout = 0;
    damaged = false;
  }
}

}  // namespace game
