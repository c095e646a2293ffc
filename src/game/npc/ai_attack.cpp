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
  if (engine::AudioSource* speaker = voice.vocalFx.get()) {
    speaker->volume = volume;
    if (max_distance) speaker->max_distance = *max_distance;
    speaker->pitch = world().random().range_f(0.94f, 1.0f);
    speaker->spatial_blend = 1;
    // clips must not be empty, since the draw needs at least one index; taunt and alert both check
    // this before they call.
    speaker->play_once(clips[size_t(world().random().range_i(0, int32_t(std::ssize(clips))))]);
  }
  // Stamped even without a speaker, and for alerts as well as taunts, so either one starts the
  // taunt delay again.
  voice.lastTauntTime = now();
  if (engine::AudioSource* s = voice.vocalFxStand.get()) s->stop();
  if (engine::AudioSource* s = voice.vocalFxPatrol.get()) s->stop();
}

void AI::taunt() {
  // While alert clips exist, taunts stay blocked until alertTaunt is set. The chance is drawn
  // again on each call after the delay, so a failed draw postpones the taunt rather than
  // cancelling it.
  if (now() > voice.lastTauntTime + voice.tauntDelay && world().random().value01() < voice.tauntChance &&
      (voice.alertTaunt || voice.alertSnds.empty()) && !voice.tauntSnds.empty()) {
    speak(voice.tauntSnds, voice.tauntVol, voice.tauntSndsDistance);
  }
}

void AI::alert() {
  if (!voice.alertTaunt && !voice.alertSnds.empty()) {
    // Passing no distance leaves the speaker's max_distance at whatever it was last set to.
    speak(voice.alertSnds, voice.alertVol, std::nullopt);
    voice.alertTaunt = true;
  }
}

// ---------------------------------------------------------------- attack

void AI::give_up_attack() {
  // Forgets the fight but leaves perception.target alone. Clearing damaged matters most: while it
  // is set, on_hit will not turn the NPC on another attacker.
  perception.TargetAIComponent = nullptr;
  perception.timeout = 0;
  perception.heardPlayer = false;
  perception.heardTarget = false;
  combat.damaged = false;
}

engine::Routine AI::AttackTarget() {
  // The wait is a full second, not the remainder: started 0.9 s after the load, the attack begins
  // at about 1.9 s.
  if (world().time().time_since_level_load() < 1.0f) co_await engine::wait_seconds(1.0f);

  for (;;) {
    const AI* target_ai = perception.TargetAIComponent.get();
    // A hunter may go on with a disabled target brain, because its target is replaced by the
    // player below. It still needs some target to pass this check.
    if (!perception.target || (target_ai && !target_ai->active_and_enabled() && !orders.huntPlayer)) {
      give_up_attack();
      co_return;
    }

    // On the first pass with an alert pending, taunt declines and alert speaks; the stamp from
    // speak then holds taunts back for tauntDelay.
    taunt();
    alert();

    // Measured once per pass: the range tests below all use this value, even after the NPC has
    // been sent moving.
    const float a = engine::distance(self().position(), perception.target->position());

    if (orders.huntPlayer) {
      engine::Transform* player = setup.playerTransform.get();
      if (!player) {
        log_once(logged_hunt_no_player_,
                 fmt::format("AI on '{}': a hunter without a player object gives up", object().name()));
        give_up_attack();
        co_return;
      }
      InitializeAnim();
      trace_npc_target(*this, player, "ordered");
      perception.target = player;
      movement.speedAmt = movement.runSpeed;
      TravelToPoint(player->position());
    } else {
      if (perception.heardPlayer && (target_is_player() || target_is_lean_point())) {
        InitializeAnim();
        movement.speedAmt = movement.runSpeed;
        SearchTarget();
      }
      if (perception.heardTarget) {
        InitializeAnim();
        movement.speedAmt = movement.runSpeed;
        SearchTarget();
      }
      if (a > perception.attackRangeAmt) {
        trace_npc_target(*this, nullptr, "out of range");
        perception.target = nullptr;
        movement.speedAmt = movement.walkSpeed;
        co_return;
      }
    }

    const engine::Transform* lean = lean_point();
    // Written before the sight test, so here it is the target's present position, not yet one that
    // was seen. The turn and the aim angle below use it.
    perception.lastVisibleTargetPosition = perception.pursueTarget && lean ? lean->position() : target_eye_point();

    CanSeeTarget();

    if (perception.targetVisible) {
      // Each sighting renews six seconds of pursuit: last seen at 100 s, the NPC keeps searching
      // until 106 s.
      perception.timeout = now() + 6;
      if (a > combat.shootRange) {
        if (!orders.huntPlayer) SearchTarget();
      } else {
        // A turn in progress is left to finish; restarting it on every pass would keep resetting
        // its timer.
        if (!movement.turning) {
          stop_routines_named("RotateTowards");
          start_own(RotateTowards(perception.lastVisibleTargetPosition, 20, 2, true), "RotateTowards");
        }
        movement.speedAmt = 0;
        SetSpeed(0);
        if (engine::NavAgent* ag = setup.agent.get()) ag->speed = 0;
      }
      InitializeAnim();
      movement.speedAmt = movement.runSpeed;

      Vec3 to_aim = perception.lastVisibleTargetPosition - (self().position() + setup.upVec * perception.eyeHeight);
      // Height is dropped so that a target on a stair does not count as off to the side. Facing
      // (0, 0, 1) with the target towards (1, 0, 1) gives 1 / 1.414, or 45 degrees, too wide for a
      // shootAngle of 3.
      to_aim.y = 0;
      const Vec3 facing = self().forward();
      const float lengths = glm::length(facing) * glm::length(to_aim);
      float angle = 0;
      // A target straight above or below leaves no horizontal length; the angle then stays 0 and
      // the division is skipped. The clamp keeps rounding from pushing acos outside its domain.
      if (!(lengths < 1e-15f)) {
        angle = glm::degrees(std::acos(engine::clamp(glm::dot(facing, to_aim) / lengths, -1.0f, 1.0f)));
      }

      float r;
      // With a at 10, shootRange and CurrentSRange at 15 and NewSRange at 3, r is 15, and 0.4 s
      // later changerange drops shootRange to 3. A pass that finds it at 3 fails both tests,
      // restores 15 and measures against that.
      if (a < combat.shootRange || a < combat.NewSRange) {
        start_own(changerange(0.4f), "changerange");
        r = combat.shootRange;
      } else {
        combat.shootRange = combat.CurrentSRange;
        r = combat.shootRange;
      }
      if (a < r && angle < combat.shootAngle) {
        // attackFinished is false for as long as a Shoot runs, so a second shot cannot start on
        // top of it. Normally this loop waits for the shot to end before its next pass.
        if (combat.attackFinished) {
          engine::RoutineHandle shot = start_own(Shoot(), "Shoot");
          co_await shot;
        } else {
          movement.speedAmt = 0;
          SetSpeed(0);
          if (engine::NavAgent* ag = setup.agent.get()) ag->set_stopped(true);
        }
      }
    } else if (!orders.huntPlayer && combat.attackFinished) {
      if (perception.timeout > now()) {
        InitializeAnim();
        movement.speedAmt = movement.runSpeed;
        SetSpeed(movement.runSpeed);
        SearchTarget();
      } else {
        perception.heardPlayer = false;
        perception.heardTarget = false;
        // Lets the alert line sound again when the next target is found.
        voice.alertTaunt = false;
        movement.speedAmt = 0;
        SetSpeed(0);
        if (engine::NavAgent* ag = setup.agent.get()) ag->set_stopped(true);
        trace_npc_target(*this, nullptr, "lost");
        perception.target = nullptr;
        co_return;
      }
    }

    if (animation.animInit) {
      co_await engine::next_frame();
    } else {
      co_await engine::wait_seconds(0.3f);
    }
  }
}

engine::Routine AI::changerange(float wait) {
  co_await engine::wait_seconds(wait);
  // NewSRange is read after the wait, so a hit reaction that changed it meanwhile decides the
  // range set here.
  combat.shootRange = combat.NewSRange;
}

void AI::finish_shot() {
  combat.attackFinished = true;
  anim_int("AnimState", 0);
  // Also undoes a changerange that ran out during the shot.
  combat.shootRange = combat.CurrentSRange;
}

engine::Routine AI::Shoot() {
  // Cut off before its end (a re-spawn, a disable), the shot still counts as finished.
  closing_step([this] { finish_shot(); });
  combat.attackFinished = false;
  movement.speedAmt = 0;
  SetSpeed(0);
  if (engine::NavAgent* ag = setup.agent.get()) ag->set_stopped(true);
  anim_int("AnimState", 0);
  if (!combat.HaveMultipleAttack) {
    anim_int("AnimState", 3);
    anim_trigger("Attack");
  } else {
    // One draw per variant; the last one stands. The loop runs only with at least one entry.
    const int32_t variants = int32_t(std::ssize(combat.Attackstates));
    for (int32_t i = 0; i < variants; ++i) {
      anim_int("AnimState", -1);
      anim_trigger("Attack");
      // The number sent is the drawn index; the values stored in Attackstates are not read here,
      // only their count.
      anim_int("AttackState", world().random().range_i(0, variants));
    }
  }

  co_await engine::wait_seconds(combat.delayShootTime);

  // A shot cut off during the wait above never reaches this line, so it ends as finished without
  // firing.
  if (NpcAttack* attack = setup.NPCAttackComponent.get()) attack->fire();
  if (voice.cancelAttackTaunt) {
    if (engine::AudioSource* s = voice.vocalFx.get()) s->stop();
    if (engine::AudioSource* s = voice.vocalFxStand.get()) s->stop();
    if (engine::AudioSource* s = voice.vocalFxPatrol.get()) s->stop();
  }
  // This is a moment two seconds ahead, not the time of the shot.
  combat.attackTime = now() + 2;

  // The delay is counted a second time: with delayShootTime 0.35 and shotDuration 1, the shot ends
  // 1.35 to 2.1 s after firing.
  co_await engine::wait_seconds(combat.delayShootTime +
                                world().random().range_f(combat.shotDuration, combat.shotDuration + 0.75f));

  finish_shot();
}

// ---------------------------------------------------------------- hits

void AI::on_hit(const DamageInfo& info, const DamageReceiver& receiver) {
  // The time and the listen range are updated for every hit; the tests below only decide whether
  // the NPC changes its target.
  combat.attackedTime = float(world().time().time);
  if (receiver.raiseListenRange) perception.listenRange = receiver.listenRangeOnHit;
  // Badly hurt by a known attacker, the NPC turns on it.
  engine::SceneObject* attacker = info.attacker.get();
  if (!info.by_player && !attacker) return;  // no known attacker
  // Of 100 initial points, 60 left counts as badly hurt and 70 does not.
  const bool badly_hurt = receiver.hitPoints < 0.65f * receiver.initial_hit_points();
  // Once damaged is set, later attackers are ignored until it is cleared, as give_up_attack does;
  // a hunter stays on the player.
  if (combat.damaged || orders.huntPlayer || !badly_hurt || info.is_explosion) return;
  if (info.by_player) {
    // For the player only this flag is asked; factions are compared only between NPCs.
    if (combat.ignoreFriendlyFire) return;
    trace_npc_target(*this, setup.playerTransform.get(), "hit");
    perception.target = setup.playerTransform;
    perception.targetEyeHeight = player_eye_height();
    // A brain left over from an earlier NPC target would make AttackTarget give up on the player
    // as soon as that NPC was disabled.
    perception.TargetAIComponent = nullptr;
    combat.playerAttacked = true;
    combat.damaged = true;
    return;
  }
  AI* other = attacker->get_component<AI>();
  if (other && other != this && other->combat.factionNum != combat.factionNum) {
    trace_npc_target(*this, &other->transform(), "hit");
    perception.target = &other->transform();
    perception.TargetAIComponent = other;
    perception.targetEyeHeight = other->perception.eyeHeight;
    combat.damaged = true;
  }
}

// Freezes the NPC by zeroing its speeds and shoot angle, and leaves it to HitNo to restore them
// after waitTime.
void AI::HitReaction() {
  if (!combat.HitVoid) return;  // jumping or climbing
  if (!combat.HaveMultipleHitReaction) {
    anim_bool("Hit", true);
    anim_bool("IdleWalkRunAttack", false);
  } else {
    // One draw per variant; the last one and its duration stand.
    const int32_t variants = int32_t(std::ssize(combat.HitStates));
    for (int32_t i = 0; i < variants; ++i) {
      anim_bool("Hit", true);
      anim_bool("IdleWalkRunAttack", false);
      combat.HitIndex = world().random().range_i(0, variants);
      anim_int("HitState", combat.HitIndex);
      if (!combat.HitWaitTimes.empty()) {
        // With three hit states and two times, drawing index 2 keeps the current waitTime, which
        // an earlier draw may have set.
        if (combat.HitIndex < int32_t(std::ssize(combat.HitWaitTimes))) {
          combat.waitTime = combat.HitWaitTimes[size_t(combat.HitIndex)];
        } else {
          log_once(logged_hit_wait_, fmt::format("AI on '{}': HitWaitTimes has no entry for hit state {}; the "
                                                 "reaction keeps waitTime {}",
                                                 object().name(), combat.HitIndex, combat.waitTime));
        }
      }
    }
  }
  // The settings themselves are zeroed because AttackTarget copies runSpeed into speedAmt on each
  // pass. They come back from newRun and newWalk, which must hold the intended speeds by then.
  movement.runSpeed = 0;
  movement.walkSpeed = 0;
  // AttackTarget needs an angle strictly below this, so at 0 even a perfectly aimed NPC starts no
  // new shot.
  combat.shootAngle = 0;
  if (engine::NavAgent* ag = setup.agent.get()) ag->set_stopped(true);
  if (combat.BlockAttackOnHit) {
    if (NpcAttack* attack = setup.NPCAttackComponent.get()) attack->BlockFire = true;
  }
  start_own(HitNo(combat.waitTime), "HitNo");
  if (engine::AudioSource* s = voice.vocalFxStand.get()) s->stop();
  if (engine::AudioSource* s = voice.vocalFxPatrol.get()) s->stop();
  if (engine::AudioSource* s = voice.vocalFx.get()) s->stop();
  if (engine::AudioSource* s = voice.vocalFxHit.get()) {
    s->volume = 1;
    s->pitch = world().random().range_f(0.94f, 1.0f);
    s->spatial_blend = 1;
    s->play_once(voice.HitSound);
  }
}

void AI::recover_from_hit() {
  movement.runSpeed = movement.newRun;
  movement.walkSpeed = movement.newWalk;
  combat.shootAngle = combat.RangedAttackNewShootAngle ? 90.0f : 3.0f;
  if (combat.BlockAttackOnHit) {
    if (NpcAttack* attack = setup.NPCAttackComponent.get()) attack->BlockFire = false;
  }
  // Both ranges get the same value, so for now changerange has no shorter distance to switch to;
  // recover_shoot_range brings NewSRange back.
  combat.shootRange = combat.shootRangebackup;
  combat.NewSRange = combat.shootRangebackup;
  if (engine::NavAgent* ag = setup.agent.get()) ag->set_stopped(false);
  anim_bool("Hit", false);
  anim_bool("IdleWalkRunAttack", true);
}

void AI::recover_shoot_range() {
  combat.NewSRange = combat.NewSRangeBackup;
  combat.shootRange = combat.shootRangebackup;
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
  // On the normal path movement returns first and the alternate range follows a second later.
  start_own(ShootRangeRecover(1), "ShootRangeRecover");
}

engine::Routine AI::ShootRangeRecover(float wait) {
  // Without this, stopping the routine during its wait would leave NewSRange at shootRangebackup
  // and the shorter distance would be lost.
  closing_step([this] { recover_shoot_range(); });
  co_await engine::wait_seconds(wait);
  recover_shoot_range();
}

}  // namespace game
