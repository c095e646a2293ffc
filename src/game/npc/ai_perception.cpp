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
  const engine::Transform* t = perception.target.get();
  return t && t == setup.playerTransform.get();
}

bool AI::target_is_lean_point() const {
  const engine::Transform* t = perception.target.get();
  return t && t == lean_point();
}

void AI::CanSeeTarget() {
  const float t = now();
  // Blind for a second after spawning.
  if (setup.spawnTime + 1 > t) return;

  // A dead target is dropped.
  {
    const AI* target_ai = perception.TargetAIComponent.get();
    const engine::Transform* tgt = perception.target.get();
    if ((target_ai && !target_ai->active_and_enabled()) || (tgt && !tgt->object().active_in_hierarchy())) {
      trace_npc_target(*this, nullptr, "gone");
      perception.target = nullptr;
      perception.TargetAIComponent = nullptr;
      perception.targetVisible = false;
      perception.heardTarget = false;
      return;
    }
  }

  // The player: a friendly NPC the player never attacked ignores the player entirely.
  const PlayerWalker* walker = setup.FPSWalker.get();
  engine::Transform* player = setup.playerTransform.get();
  const bool player_checks = !(combat.factionNum == 1 && !combat.playerAttacked) && walker &&
                             walker->capsule() != nullptr && player != nullptr;
  if (player_checks) {
    const float player_eye = player_eye_height();
    const float dist = engine::distance(eye_point(), player->position() + engine::kWorldUp * player_eye);

    // Hearing an unsilenced shot, through walls and from behind.
    auto heard_a_shot = [&] {
      if (perception.heardPlayer || orders.huntPlayer || !(double(t) > walker->dropTime + 2.5) ||
          !(dist < perception.listenRange))
        return false;
      if (perception.target && !target_is_player() && !target_is_lean_point()) return false;
      const WeaponManager* weapons = setup.PlayerWeaponsComponent.get();
      Weapon* weapon = weapons ? weapons->current_weapon() : nullptr;
      if (!weapon) return false;
      setup.WeaponBehaviorComponent = weapon;
      return weapon->shootStartTime + 2 > double(t) && !weapon->silentShots;
    };
    if (heard_a_shot()) {
      if (target_is_lean_point()) {
        perception.targetEyeHeight = 0;
        perception.pursueTarget = true;
      } else {
        trace_npc_target(*this, player, "heard");
        perception.target = player;
        perception.targetEyeHeight = player_eye;
      }
      perception.timeout = t + 6;
      perception.heardPlayer = true;
      return;
    }

    if (orders.huntPlayer) {
      trace_npc_target(*this, player, "ordered");
      perception.target = player;
      perception.targetEyeHeight = player_eye;
    }

    // A player leaning round a corner is seen at the lean point by an NPC that is alert.
    engine::Transform* lean = lean_point();
    if (dist < perception.attackRangeAmt && lean) {
      const float lean_amount = std::abs(walker->leanAmt);
      if (dist > 2 && lean_amount > 0.1f && target_is_player() &&
          (combat.attackedTime + 6 > t || perception.heardPlayer)) {
        trace_npc_target(*this, lean, "seen");
        perception.target = lean;
        perception.targetEyeHeight = 0;
      }
      if ((dist < 2 || lean_amount < 0.1f) && target_is_lean_point()) {
        trace_npc_target(*this, player, "seen");
        perception.target = player;
        perception.targetEyeHeight = player_eye;
      }
    }
  }

  const AI* target_ai = perception.TargetAIComponent.get();
  const bool npc_target = target_ai && target_ai->active_and_enabled() && perception.target;
  if (!target_is_player() && !target_is_lean_point() && !npc_target) {
    perception.targetVisible = false;
    return;
  }

  // The sight ray, eye to eye.
  const engine::Transform& tgt = *perception.target.get();
  const Vec3 eye = eye_point();
  perception.targetPos = target_eye_point();
  perception.targetDistance = engine::distance(eye, perception.targetPos);
  perception.targetDirection =
      perception.targetDistance > 0.00001f ? (perception.targetPos - eye) / perception.targetDistance : Vec3(0, 0, 0);
  if (perception.targetDistance > perception.attackRangeAmt) {
    perception.sightBlocked = true;
    perception.targetVisible = false;
    return;
  }
  engine::Physics* p = physics();
  perception.hits =
      p ? p->raycast_all(eye, perception.targetDirection, perception.targetDistance, perception.searchMask.bits)
        : std::vector<engine::RaycastHit>{};
  perception.sightBlocked = false;

  // A calm NPC does not see a player behind it, unless the player sprints.
  if (!orders.huntPlayer && perception.timeout < t && combat.attackedTime + 6 < t &&
      (target_is_player() || target_is_lean_point()) && !perception.heardPlayer && !(walker && walker->sprintActive)) {
    const Vec3 to_target = engine::normalise(perception.targetPos - eye);
    if (glm::dot(to_target, self().forward()) < -0.45f) {
      perception.sightBlocked = true;
      perception.playerIsBehind = true;
      perception.targetVisible = false;
      return;
    }
  }

  perception.playerIsBehind = false;
  // The hits in the order the cast gives them, unsorted: the first one that is neither the
  // target nor this NPC blocks the view.
  bool seen = true;
  for (const engine::RaycastHit& hit : perception.hits) {
    const engine::Transform* hit_transform = hit.transform.get();
    if (!hit_transform) continue;
    if (hit_transform->is_child_of(tgt)) break;
    if (hit_transform->is_child_of(self())) continue;
    seen = false;
    break;
  }

  if (seen) {
    perception.pursueTarget = target_is_lean_point();
    perception.targetVisible = true;
    return;
  }
  perception.sightBlocked = true;
  if (target_ai && !orders.huntPlayer && target_ai->combat.attackTime > t &&
      engine::distance(self().position(), tgt.position()) < perception.listenRange) {
    // Out of sight but fighting within earshot: search for it.
    perception.timeout = t + 6;
    perception.heardTarget = true;
  }
  perception.targetVisible = false;
}

void AI::SearchTarget() {
  if (!combat.attackFinished) return;  // a shot is under way
  const AI* target_ai = perception.TargetAIComponent.get();
  const engine::Transform* tgt = perception.target.get();
  if (target_is_player() || target_is_lean_point() || (target_ai && target_ai->active_and_enabled() && tgt)) {
    if (!orders.huntPlayer) {
      movement.speedAmt = movement.runSpeed;
      TravelToPoint(tgt->position());
    }
  } else {
    perception.timeout = 0;
    combat.damaged = false;
  }
}

}  // namespace game
