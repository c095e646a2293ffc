// The attack: closing in, turning, voice lines, the alternating attack distance, the shot
// itself, and the reaction to hits with its recovery.
#include "game/npc/ai.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_agent.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_trace.h"

namespace game {

using engine::Vec3;

// ---------------------------------------------------------------- voice lines

void AI::speak(const std::vector<Clip>& clips, float volume, std::optional<float> max_distance) {
  if (engine::AudioSource* voice = vocalFx.get()) {
    voice->volume = volume;
    if (max_distance) voice->max_distance = *max_distance;
    voice->pitch = world().random().range_f(0.94f, 1.0f);
    voice->spatial_blend = 1;
    voice->play_once(clips[size_t(world().random().range_i(0, int32_t(std::ssize(clips))))]);
  }
  lastTauntTime = now();
  if (engine::AudioSource* s = vocalFxStand.get()) s->stop();
  if (engine::AudioSource* s = vocalFxPatrol.get()) s->stop();
}

void AI::taunt() {
  if (now() > lastTauntTime + tauntDelay && world().random().value01() < tauntChance &&
      (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
    speak(tauntSnds, tauntVol, tauntSndsDistance);
  }
}

void AI::alert() {
  if (!alertTaunt && !alertSnds.empty()) {
    speak(alertSnds, alertVol, std::nullopt);
    alertTaunt = true;
  }
}

// ---------------------------------------------------------------- attack

void AI::give_up_attack() {
  TargetAIComponent = nullptr;
  timeout = 0;
  heardPlayer = false;
  heardTarget = false;
  damaged = false;
}

engine::Routine AI::AttackTarget() {
  if (world().time().time_since_level_load() < 1.0f) co_await engine::wait_seconds(1.0f);

  for (;;) {
    const AI* target_ai = TargetAIComponent.get();
    if (!target || (target_ai && !target_ai->active_and_enabled() && !huntPlayer)) {
      give_up_attack();
      co_return;
    }

    taunt();
    alert();

    const float a = engine::distance(self().position(), target->position());

    if (huntPlayer) {
      engine::Transform* player = playerTransform.get();
      if (!player) {
        log_once(logged_hunt_no_player_,
                 fmt::format("AI on '{}': a hunter without a player object gives up", object().name()));
        give_up_attack();
        co_return;
      }
      InitializeAnim();
      trace_npc_target(*this, player, "ordered");
      target = player;
      speedAmt = runSpeed;
      TravelToPoint(player->position());
    } else {
      if (heardPlayer && (target_is_player() || target_is_lean_point())) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (a > attackRangeAmt) {
        trace_npc_target(*this, nullptr, "out of range");
        target = nullptr;
        speedAmt = walkSpeed;
        co_return;
      }
    }

    const engine::Transform* lean = lean_point();
    lastVisibleTargetPosition = pursueTarget && lean ? lean->position() : target_eye_point();

    CanSeeTarget();

    if (targetVisible) {
      timeout = now() + 6;
      if (a > shootRange) {
        if (!huntPlayer) SearchTarget();
      } else {
        if (!turning) {
          stop_routines_named("RotateTowards");
          start_own(RotateTowards(lastVisibleTargetPosition, 20, 2, true), "RotateTowards");
        }
        speedAmt = 0;
        SetSpeed(0);
        if (engine::NavAgent* ag = agent.get()) ag->speed = 0;
      }
      InitializeAnim();
      speedAmt = runSpeed;

      Vec3 to_aim = lastVisibleTargetPosition - (self().position() + upVec * eyeHeight);
      to_aim.y = 0;
      const Vec3 facing = self().forward();
      const float lengths = glm::length(facing) * glm::length(to_aim);
      float angle = 0;
      if (!(lengths < 1e-15f)) {
        angle = glm::degrees(std::acos(engine::clamp(glm::dot(facing, to_aim) / lengths, -1.0f, 1.0f)));
      }

      float r;
      if (a < shootRange || a < NewSRange) {
        start_own(changerange(0.4f), "changerange");
        r = shootRange;
      } else {
        shootRange = CurrentSRange;
        r = shootRange;
      }
      if (a < r && angle < shootAngle) {
        if (attackFinished) {
          engine::RoutineHandle shot = start_own(Shoot(), "Shoot");
          co_await shot;
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (engine::NavAgent* ag = agent.get()) ag->set_stopped(true);
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout > now()) {
        InitializeAnim();
        speedAmt = runSpeed;
        SetSpeed(runSpeed);
        SearchTarget();
      } else {
        heardPlayer = false;
        heardTarget = false;
        alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        if (engine::NavAgent* ag = agent.get()) ag->set_stopped(true);
        trace_npc_target(*this, nullptr, "lost");
        target = nullptr;
        co_return;
      }
    }

    if (animInit) {
      co_await engine::next_frame();
    } else {
      co_await engine::wait_seconds(0.3f);
    }
  }
}

engine::Routine AI::changerange(float wait) {
  co_await engine::wait_seconds(wait);
  shootRange = NewSRange;
}

void AI::finish_shot() {
  attackFinished = true;
  anim_int("AnimState", 0);
  shootRange = CurrentSRange;
}

engine::Routine AI::Shoot() {
  // Cut off before its end (a re-spawn, a disable), the shot still counts as finished.
  closing_step([this] { finish_shot(); });
  attackFinished = false;
  speedAmt = 0;
  SetSpeed(0);
  if (engine::NavAgent* ag = agent.get()) ag->set_stopped(true);
  anim_int("AnimState", 0);
  if (!HaveMultipleAttack) {
    anim_int("AnimState", 3);
    anim_trigger("Attack");
  } else {
    // One draw per variant; the last one stands. The loop runs only with at least one entry.
    const int32_t variants = int32_t(std::ssize(Attackstates));
    for (int32_t i = 0; i < variants; ++i) {
      anim_int("AnimState", -1);
      anim_trigger("Attack");
      anim_int("AttackState", world().random().range_i(0, variants));
    }
  }

  co_await engine::wait_seconds(delayShootTime);

  if (NpcAttack* attack = NPCAttackComponent.get()) attack->fire();
  if (cancelAttackTaunt) {
    if (engine::AudioSource* s = vocalFx.get()) s->stop();
    if (engine::AudioSource* s = vocalFxStand.get()) s->stop();
    if (engine::AudioSource* s = vocalFxPatrol.get()) s->stop();
  }
  attackTime = now() + 2;

  co_await engine::wait_seconds(delayShootTime + world().random().range_f(shotDuration, shotDuration + 0.75f));

  finish_shot();
}

// ---------------------------------------------------------------- hits

void AI::on_hit(const DamageInfo& info, const DamageReceiver& receiver) {
  attackedTime = float(world().time().time);
  if (receiver.raiseListenRange) listenRange = receiver.listenRangeOnHit;
  // Badly hurt by a known attacker, the NPC turns on it.
  engine::SceneObject* attacker = info.attacker.get();
  if (!info.by_player && !attacker) return;  // no known attacker
  const bool badly_hurt = receiver.hitPoints < 0.65f * receiver.initial_hit_points();
  if (damaged || huntPlayer || !badly_hurt || info.is_explosion) return;
  if (info.by_player) {
    if (ignoreFriendlyFire) return;
    trace_npc_target(*this, playerTransform.get(), "hit");
    target = playerTransform;
    targetEyeHeight = player_eye_height();
    TargetAIComponent = nullptr;
    playerAttacked = true;
    damaged = true;
    return;
  }
  AI* other = attacker->get_component<AI>();
  if (other && other != this && other->factionNum != factionNum) {
    trace_npc_target(*this, &other->transform(), "hit");
    target = &other->transform();
    TargetAIComponent = other;
    targetEyeHeight = other->eyeHeight;
    damaged = true;
  }
}

void AI::HitReaction() {
  if (!HitVoid) return;  // jumping or climbing
  if (!HaveMultipleHitReaction) {
    anim_bool("Hit", true);
    anim_bool("IdleWalkRunAttack", false);
  } else {
    // One draw per variant; the last one and its duration stand.
    const int32_t variants = int32_t(std::ssize(HitStates));
    for (int32_t i = 0; i < variants; ++i) {
      anim_bool("Hit", true);
      anim_bool("IdleWalkRunAttack", false);
      HitIndex = world().random().range_i(0, variants);
      anim_int("HitState", HitIndex);
      if (!HitWaitTimes.empty()) {
        if (HitIndex < int32_t(std::ssize(HitWaitTimes))) {
          waitTime = HitWaitTimes[size_t(HitIndex)];
        } else {
          log_once(logged_hit_wait_, fmt::format("AI on '{}': HitWaitTimes has no entry for hit state {}; the "
                                                 "reaction keeps waitTime {}",
                                                 object().name(), HitIndex, waitTime));
        }
      }
    }
  }
  runSpeed = 0;
  walkSpeed = 0;
  shootAngle = 0;
  if (engine::NavAgent* ag = agent.get()) ag->set_stopped(true);
  if (BlockAttackOnHit) {
    if (NpcAttack* attack = NPCAttackComponent.get()) attack->BlockFire = true;
  }
  start_own(HitNo(waitTime), "HitNo");
  if (engine::AudioSource* s = vocalFxStand.get()) s->stop();
  if (engine::AudioSource* s = vocalFxPatrol.get()) s->stop();
  if (engine::AudioSource* s = vocalFx.get()) s->stop();
  if (engine::AudioSource* s = vocalFxHit.get()) {
    s->volume = 1;
    s->pitch = world().random().range_f(0.94f, 1.0f);
    s->spatial_blend = 1;
    s->play_once(HitSound);
  }
}

void AI::recover_from_hit() {
  runSpeed = newRun;
  walkSpeed = newWalk;
  shootAngle = RangedAttackNewShootAngle ? 90.0f : 3.0f;
  if (BlockAttackOnHit) {
    if (NpcAttack* attack = NPCAttackComponent.get()) attack->BlockFire = false;
  }
  shootRange = shootRangebackup;
  NewSRange = shootRangebackup;
  if (engine::NavAgent* ag = agent.get()) ag->set_stopped(false);
  anim_bool("Hit", false);
  anim_bool("IdleWalkRunAttack", true);
}

void AI::recover_shoot_range() {
  NewSRange = NewSRangeBackup;
  shootRange = shootRangebackup;
}

engine::Routine AI::HitNo(float wait) {
  // Cut off mid-reaction, the NPC recovers at once, ranges included (no routine is started
  // while routines are being stopped).
  closing_step([this] {
    recover_from_hit();
    recover_shoot_range();
  });
  co_await engine::wait_seconds(wait);
  recover_from_hit();
  start_own(ShootRangeRecover(1), "ShootRangeRecover");
}

engine::Routine AI::ShootRangeRecover(float wait) {
  closing_step([this] { recover_shoot_range(); });
  co_await engine::wait_seconds(wait);
  recover_shoot_range();
}

}  // namespace game
