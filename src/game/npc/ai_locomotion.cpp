// Locomotion: the idle, walk and run animation with the footstep rhythm, the model's yaw
// offset, turning on the spot, the area mask from the link abilities, and the steps that take
// an NPC across walk, climb, fly, swim and jump links.
#include "game/npc/ai.h"

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/same_bits.h"
#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/navigation.h"
#include "game/npc/ai_link_ladder.h"

namespace game {

using engine::Quat;
using engine::Vec3;

// ---------------------------------------------------------------- speed, steps, yaw, turning

void AI::SetSpeed(float speed) {
  const engine::NavAgent* a = agent.get();
  const bool has_path = a && a->has_path();
  if (walkSpeed < speed && has_path) {
    anim_int("AnimState", 2);
    set_step_interval(runStepTime);
  } else if (speed > 0 && has_path) {
    if (!BlockWalkAnim) anim_int("AnimState", 1);
    set_step_interval(walkStepTime);
  } else {
    // An attack under way keeps its animation.
    if (attackFinished && attackTime < now()) anim_int("AnimState", 0);
    set_step_interval(-1);
  }
}

void AI::set_locomotion(float& field, float value) {
  if (engine::same_bits(field, value)) return;
  field = value;
  locomotionChanged.raise();
}

engine::Routine AI::PlayFootSteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0) {
      if (engine::AudioSource* s = footstepsFx.get()) {
        s->pitch = 1;
        s->volume = footStepVol;
        s->play_once(footSteps[size_t(world().random().range_i(0, int32_t(std::ssize(footSteps))))]);
      }
    }
    if (stepInterval > 0) {
      co_await engine::wait_seconds(stepInterval);
    } else {
      // Standing: looking again every frame would find nothing to do until the interval changes.
      co_await engine::park_until(locomotionChanged);
    }
  }
}

engine::Routine AI::UpdateModelYaw() {
  for (;;) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    yawAmt = engine::move_towards(yawAmt, goal, 180.0f * world().time().delta);
    engine::Transform* model = objectWithAnims.get();
    if (model) model->set_local_rotation(engine::euler(0, yawAmt, 0));
    // Settled, the next frames would set the same rotation again: rest until a yaw or the
    // interval changes, or something else moves the model. (A new model comes with a new
    // set-up, which starts this routine afresh.)
    if (model && engine::same_bits(yawAmt, goal)) {
      co_await engine::park_until(locomotionChanged, model->changes());
    } else {
      co_await engine::next_frame();
    }
  }
}

engine::Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  // Cut off (a new turn replaces it, or a re-spawn), the NPC no longer counts as turning.
  closing_step([this] {
    turning = false;
    cancelRotate = false;
  });
  const float start = now();
  SetSpeed(0);
  if (agent) agent->set_stopped(true);
  // Reused while nothing it was made from changes (an NPC that has turned to a target standing
  // still, frame after frame).
  std::optional<Turn> last;
  while (now() < start + turnTimer && !cancelRotate) {
    if (!turn_step(position, rotationSpeed, attacking, last)) break;
    co_await engine::next_frame();
  }
  turning = false;
  cancelRotate = false;
}

bool AI::turn_step(Vec3& position, float rotationSpeed, bool attacking, std::optional<Turn>& last) {
  turning = true;
  const engine::Transform* lean = pursueTarget ? lean_point() : nullptr;
  const AI* target_ai = TargetAIComponent.get();
  const engine::NavAgent* target_agent = target_ai ? target_ai->agent.get() : nullptr;
  if (pursueTarget && lean) {
    position = lean->position();
  } else if (attacking && target &&
             (target_is_player() || (target_ai && target_agent && target_agent->active_and_enabled()))) {
    lastVisibleTargetPosition = target_eye_point();
  } else {
    lastVisibleTargetPosition = position;
  }

  const Vec3 here = self().position();
  const float dx = lastVisibleTargetPosition.x - here.x;
  const float dz = lastVisibleTargetPosition.z - here.z;
  if (dx == 0 || dz == 0) return false;
  const Quat from = self().rotation();
  const float step = rotationSpeed * world().time().delta;
  if (!last || !engine::same_bits(last->dx, dx) || !engine::same_bits(last->dz, dz) ||
      !engine::same_bits(last->step, step) || !engine::same_bits(last->from, from)) {
    const Quat look = engine::look_rotation(Vec3(dx, 0, dz));
    const Quat turned = engine::slerp(from, look, step);
    last = Turn{dx, dz, step, from, engine::euler(0, engine::euler_angles(turned).y, 0)};
  }
  self().set_rotation(last->to);
  return true;
}

// ---------------------------------------------------------------- area mask

int32_t AI::ability_area_mask() const {
  const bool jump = JumpOnNavmeshlink, climb = ClimbOnNavmeshlink, climb_native = ClimbNativeOnNavmeshlink,
             climb_human = ClimbHumanOnNavmeshlink, jump_human = JumpHumanOnNavmeshlink, fly = FlyOnNavmeshlink,
             swim = SwimOnNavmeshlink, swim_only = SwimOnlyOnNavmeshlink;
  // Later matching rules replace earlier ones. Bit n admits area n: -1021 is areas 0, 1 and 10+.
  int32_t mask = -1021;
  if (jump && !climb && !climb_native) mask = -1017;
  if (jump && climb_native) mask = -953;
  if (climb && !jump && !climb_native) mask = -1001;
  if (climb_human && jump_human && !jump && !climb_native) mask = -981;
  if (climb_human && !jump_human && !jump && !climb_native) mask = -989;
  if (climb_native && !jump && !climb_human) mask = -957;
  if (jump && climb) mask = -1001;
  if (fly && !climb_native && !climb && !jump) mask = -893;
  if (swim && jump && !climb && !climb_native) mask = -249;
  if (climb && swim && jump && !climb_native) mask = -233;
  if (swim_only && !fly && !jump && !climb && !climb_native) mask = 256;
  return mask;
}

// ---------------------------------------------------------------- links

std::optional<int> AI::link_area() const {
  const engine::NavAgent* a = agent.get();
  const std::optional<engine::NavLinkData> link = a ? a->current_link() : std::nullopt;
  const engine::NavLink* owner = link ? link->owner.get() : nullptr;
  // A link without a link component has no area: it matches no named area.
  if (!owner) return std::nullopt;
  return owner->area;
}

bool AI::link_area_is(std::string_view area_name) const {
  const std::optional<int> area = link_area();
  if (!area) return false;
  const engine::Navigation* nav = navigation();
  const std::optional<int> named = nav ? nav->area_index(area_name) : std::nullopt;
  return named && *named == *area;
}

void AI::restore_ranges() {
  shootRange = shootRangebackup;
  CurrentSRange = shootRangebackup;
  NewSRange = NewSRangeBackup;
}

void AI::clear_ranges() {
  shootRange = 0;
  CurrentSRange = 0;
  NewSRange = 0;
}

void AI::link_steps() {
  engine::NavAgent* a = agent.get();
  if (!a) return;
  const bool on = a->on_link();
  const float link_speed = WalkClimbFlySwimAgentSpeedOnLink;

  // 1. Walk links.
  if (WalkOnNavmeshlink && on) {
    a->auto_traverse_links = true;
    if (link_area_is("Walkable")) {
      a->speed = link_speed;
      WalkLinkExit = true;
    }
  }
  if (WalkOnNavmeshlink && !on && WalkLinkExit) {
    a->auto_traverse_links = false;
    a->speed = runSpeed;
    WalkLinkExit = false;
  }

  // 2. Native climbs.
  if (ClimbNativeOnNavmeshlink && on && link_area_is("ClimbNative")) {
    runSpeed = walkSpeed = a->speed = link_speed;
    clear_ranges();
    shootAngle = 0;
    ClimbNativeExit = true;
  }
  if (ClimbNativeOnNavmeshlink && !on && ClimbNativeExit) {
    runSpeed = a->speed = newRun;
    walkSpeed = newWalk;
    ClimbNativeExit = false;
    restore_ranges();
    shootAngle = 3;
  }

  // 3. Fly links.
  if (FlyOnNavmeshlink && on) {
    a->auto_traverse_links = true;
    if (link_area_is("Air")) {
      a->speed = link_speed;
      clear_ranges();
      FlyLinkExit = true;
    }
  }
  if (FlyOnNavmeshlink && !on && FlyLinkExit) {
    a->auto_traverse_links = false;
    a->speed = runSpeed;
    restore_ranges();
    FlyLinkExit = false;
  }

  // 4. Swim links: into the water with the swimming controller, out of it with the normal one.
  if (SwimOnNavmeshlink && on) {
    a->auto_traverse_links = true;
    if (link_area_is("Water")) {
      a->speed = link_speed;
      if (AnimatorComponentSwim) install_controller(AnimatorComponentSwim);
      SwimLinkExit = true;
      clear_ranges();
      shootAngle = 0;
    }
    if (link_area_is("WaterGetOut") && controller_installed(AnimatorComponentSwim)) {
      if (AnimatorComponentBackup) install_controller(AnimatorComponentBackup);
      SwimLinkExit = true;
      clear_ranges();
      shootAngle = 0;
    }
  }
  if (SwimOnNavmeshlink && !on && SwimLinkExit) {
    if (controller_installed(AnimatorComponentSwim)) {
      a->auto_traverse_links = false;
      runSpeed = a->speed = RunSwimSpeed;
      walkSpeed = WalkSwimSpeed;
      shootAngle = 3;
      shootRange = NewSRange = NewSRangeBackup;  // CurrentSRange stays 0 while swimming
      SwimLinkExit = false;
    }
    if (controller_installed(AnimatorComponentBackup)) {
      a->auto_traverse_links = false;
      runSpeed = a->speed = newRun;
      walkSpeed = newWalk;
      restore_ranges();
      shootAngle = 3;
      SwimLinkExit = false;
    }
  }

  // 5. Swim-only links.
  if (SwimOnlyOnNavmeshlink && on) {
    a->auto_traverse_links = true;
    if (link_area_is("Water")) {
      a->speed = link_speed;
      SwimLinkExit = true;
      clear_ranges();
      shootAngle = 0;
    }
  }
  if (SwimOnlyOnNavmeshlink && !on && SwimLinkExit) {
    a->auto_traverse_links = false;
    a->speed = runSpeed;
    restore_ranges();
    shootAngle = 3;
    SwimLinkExit = false;
  }

  // 6. Jump links: stop, wait, jump.
  if (JumpOnNavmeshlink && on && !BlockJumpNavmeshlink) {
    if (const std::optional<engine::NavLinkData> link = a->current_link()) {
      const float length = engine::distance(link->start, link->end);
      if (length < 7) JumpTimeOnLink = 1.0f;
      if (length > 7) JumpTimeOnLink = 1.5f;  // exactly 7 m keeps the last value
    }
    if (link_area_is("Jump")) {
      start_own(Jumping(DelayForJump), "Jumping");
      HitVoid = false;
      if (IdleAnimBeforeJump) anim_int("AnimState", 0);
      anim_bool("Hit", false);
      runSpeed = walkSpeed = shootAngle = 0;
      a->set_stopped(true);
      a->speed = 0;
      BlockJumpNavmeshlink = true;
      JumpExit = true;
    }
  }
  if (JumpOnNavmeshlink && !on && JumpExit) {
    JumpExit = false;
    restore_ranges();
    shootAngle = RangedAttackNewShootAngle ? 90.0f : 3.0f;
  }

  // 7 and 8. Climb links, where the link's ladder helper turns the climber.
  auto climb_step = [&](bool ability, std::string_view area_name, bool& exit_flag) {
    if (ability && on) {
      a->auto_traverse_links = true;
      if (link_area_is(area_name)) {
        anim_bool("Climb", true);
        clear_ranges();
        shootAngle = 0;
        a->speed = link_speed;
        HitVoid = false;
        exit_flag = true;
        const std::optional<engine::NavLinkData> link = a->current_link();
        const engine::NavLink* owner = link ? link->owner.get() : nullptr;
        AILinkLadder* ladder = owner ? owner->object().get_component<AILinkLadder>() : nullptr;
        if (ladder && !ladder->AgentAssigned) ladder->NPC = &object();
      }
    }
    if (ability && !on && exit_flag) {
      anim_bool("Climb", false);
      restore_ranges();
      shootAngle = 3;
      a->speed = runSpeed;
      exit_flag = false;
      HitVoid = true;
      a->auto_traverse_links = false;
    }
  };
  climb_step(ClimbOnNavmeshlink, "Climb", ClimbExit);
  climb_step(ClimbHumanOnNavmeshlink, "ClimbHuman", ClimbHumanExit);

  // 9. Short jumps: a fixed half-second wait.
  if (JumpHumanOnNavmeshlink && on && !BlockJumpNavmeshlink && link_area_is("JumpHuman")) {
    start_own(Jumping(0.5f), "Jumping");
    HitVoid = false;
    anim_bool("Hit", false);
    if (IdleAnimBeforeJump) anim_int("AnimState", 0);
    runSpeed = walkSpeed = shootAngle = 0;
    a->set_stopped(true);
    BlockJumpNavmeshlink = true;
    JumpShortExit = true;
  }
  if (JumpHumanOnNavmeshlink && !on && JumpShortExit) {
    JumpShortExit = false;
    restore_ranges();
    shootAngle = 3;
    runSpeed = newRun;
  }
}

void AI::end_jump_restore() {
  if (engine::NavAgent* a = agent.get()) a->auto_traverse_links = false;
  BlockWalkAnim = false;
  HitVoid = true;
  anim_bool("Jump", false);
  anim_bool("IdleWalkRunAttack", true);
  runSpeed = newRun;
  if (engine::NavAgent* a = agent.get()) a->speed = newRun;
  walkSpeed = newWalk;
  BlockJumpNavmeshlink = false;
}

engine::Routine AI::Jumping(float wait) {
  // Cut off while waiting to jump, the NPC is left ready to move and jump again.
  closing_step([this] { end_jump_restore(); });
  co_await engine::wait_seconds(wait);
  engine::NavAgent* a = agent.get();
  if (a) {
    a->auto_traverse_links = true;
    a->set_stopped(false);
  }
  start_own(EndJumping(JumpTimeOnLink), "EndJumping");
  BlockWalkAnim = true;
  HitVoid = false;
  anim_bool("Jump", true);
  anim_bool("IdleWalkRunAttack", false);
  runSpeed = walkSpeed = JumpAgentSpeedOnLink;
  if (a) a->speed = JumpAgentSpeedOnLink;
  clear_ranges();
  shootAngle = 0;
  if (engine::AudioSource* voice = vocalFx.get()) voice->play_once(JumpSound);
}

engine::Routine AI::EndJumping(float wait) {
  closing_step([this] { end_jump_restore(); });
  co_await engine::wait_seconds(wait);
  end_jump_restore();
}

}  // namespace game
