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
#include "game/npc/ai_link_areas.h"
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
  constexpr int32_t jumps = kJumpArea.bit(), jumps_human = kJumpHumanArea.bit(), climbs = kClimbArea.bit(),
                    climbs_human = kClimbHumanArea.bit(), climbs_native = kClimbNativeArea.bit(),
                    flies = kAirArea.bit(), swims = kWaterArea.bit() | kWaterGetOutArea.bit();
  // Later matching rules replace earlier ones. A climber also jumps; a swimmer that jumps gets
  // out of the water too; one that only swims keeps to the water.
  int32_t mask = kGroundAreas;
  if (jump && !climb && !climb_native) mask = kGroundAreas | jumps;
  if (jump && climb_native) mask = kGroundAreas | jumps | climbs_native;
  if (climb && !jump && !climb_native) mask = kGroundAreas | jumps | climbs;
  if (climb_human && jump_human && !jump && !climb_native) mask = kGroundAreas | jumps_human | climbs_human;
  if (climb_human && !jump_human && !jump && !climb_native) mask = kGroundAreas | climbs_human;
  if (climb_native && !jump && !climb_human) mask = kGroundAreas | climbs_native;
  if (jump && climb) mask = kGroundAreas | jumps | climbs;
  if (fly && !climb_native && !climb && !jump) mask = kGroundAreas | flies;
  if (swim && jump && !climb && !climb_native) mask = kGroundAreas | jumps | swims;
  if (climb && swim && jump && !climb_native) mask = kGroundAreas | jumps | climbs | swims;
  if (swim_only && !fly && !jump && !climb && !climb_native) mask = kWaterArea.bit();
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
  // One ability: while its flag is on, `on_link` runs on every frame the agent is on a link,
  // and `off_link` on the first frame off a link the ability took (its exit flag set). In
  // this order: an ability may change what a later one finds (a jump blocks the short jump).
  struct LinkAbility;
  using Step = void (*)(AI&, engine::NavAgent&, const LinkAbility&);
  struct LinkAbility {
    bool AI::*ability;
    bool AI::*exit;
    LinkArea area;
    Step on_link;
    Step off_link;
  };
  // The climbs, where the link's ladder helper turns the climber.
  constexpr Step climb_on = [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
    a.auto_traverse_links = true;
    if (!ai.link_area_is(l.area.name)) return;
    ai.anim_bool("Climb", true);
    ai.clear_ranges();
    ai.shootAngle = 0;
    a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
    ai.HitVoid = false;
    ai.*l.exit = true;
    const std::optional<engine::NavLinkData> link = a.current_link();
    const engine::NavLink* owner = link ? link->owner.get() : nullptr;
    AILinkLadder* ladder = owner ? owner->object().get_component<AILinkLadder>() : nullptr;
    if (ladder && !ladder->AgentAssigned) ladder->NPC = &ai.object();
  };
  constexpr Step climb_off = [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
    ai.anim_bool("Climb", false);
    ai.restore_ranges();
    ai.shootAngle = 3;
    a.speed = ai.runSpeed;
    ai.*l.exit = false;
    ai.HitVoid = true;
    a.auto_traverse_links = false;
  };
  static constexpr LinkAbility kAbilities[] = {
      {&AI::WalkOnNavmeshlink, &AI::WalkLinkExit, kWalkableArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
         ai.WalkLinkExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.runSpeed;
         ai.WalkLinkExit = false;
       }},
      {&AI::ClimbNativeOnNavmeshlink, &AI::ClimbNativeExit, kClimbNativeArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (!ai.link_area_is(l.area.name)) return;
         ai.runSpeed = ai.walkSpeed = a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
         ai.clear_ranges();
         ai.shootAngle = 0;
         ai.ClimbNativeExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         ai.runSpeed = a.speed = ai.newRun;
         ai.walkSpeed = ai.newWalk;
         ai.ClimbNativeExit = false;
         ai.restore_ranges();
         ai.shootAngle = 3;
       }},
      {&AI::FlyOnNavmeshlink, &AI::FlyLinkExit, kAirArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
         ai.clear_ranges();
         ai.FlyLinkExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.runSpeed;
         ai.restore_ranges();
         ai.FlyLinkExit = false;
       }},
      // Into the water with the swimming controller, out of it with the normal one.
      {&AI::SwimOnNavmeshlink, &AI::SwimLinkExit, kWaterArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (ai.link_area_is(l.area.name)) {
           a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
           if (ai.AnimatorComponentSwim) ai.install_controller(ai.AnimatorComponentSwim);
           ai.SwimLinkExit = true;
           ai.clear_ranges();
           ai.shootAngle = 0;
         }
         if (ai.link_area_is(kWaterGetOutArea.name) && ai.controller_installed(ai.AnimatorComponentSwim)) {
           if (ai.AnimatorComponentBackup) ai.install_controller(ai.AnimatorComponentBackup);
           ai.SwimLinkExit = true;
           ai.clear_ranges();
           ai.shootAngle = 0;
         }
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         if (ai.controller_installed(ai.AnimatorComponentSwim)) {
           a.auto_traverse_links = false;
           ai.runSpeed = a.speed = ai.RunSwimSpeed;
           ai.walkSpeed = ai.WalkSwimSpeed;
           ai.shootAngle = 3;
           ai.shootRange = ai.NewSRange = ai.NewSRangeBackup;  // CurrentSRange stays 0 while swimming
           ai.SwimLinkExit = false;
         }
         if (ai.controller_installed(ai.AnimatorComponentBackup)) {
           a.auto_traverse_links = false;
           ai.runSpeed = a.speed = ai.newRun;
           ai.walkSpeed = ai.newWalk;
           ai.restore_ranges();
           ai.shootAngle = 3;
           ai.SwimLinkExit = false;
         }
       }},
      {&AI::SwimOnlyOnNavmeshlink, &AI::SwimLinkExit, kWaterArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.WalkClimbFlySwimAgentSpeedOnLink;
         ai.SwimLinkExit = true;
         ai.clear_ranges();
         ai.shootAngle = 0;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.runSpeed;
         ai.restore_ranges();
         ai.shootAngle = 3;
         ai.SwimLinkExit = false;
       }},
      // Stop, wait, jump.
      {&AI::JumpOnNavmeshlink, &AI::JumpExit, kJumpArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (ai.BlockJumpNavmeshlink) return;
         if (const std::optional<engine::NavLinkData> link = a.current_link()) {
           const float length = engine::distance(link->start, link->end);
           if (length < 7) ai.JumpTimeOnLink = 1.0f;
           if (length > 7) ai.JumpTimeOnLink = 1.5f;  // exactly 7 m keeps the last value
         }
         if (!ai.link_area_is(l.area.name)) return;
         ai.start_own(ai.Jumping(ai.DelayForJump), "Jumping");
         ai.HitVoid = false;
         if (ai.IdleAnimBeforeJump) ai.anim_int("AnimState", 0);
         ai.anim_bool("Hit", false);
         ai.runSpeed = ai.walkSpeed = ai.shootAngle = 0;
         a.set_stopped(true);
         a.speed = 0;
         ai.BlockJumpNavmeshlink = true;
         ai.JumpExit = true;
       },
       [](AI& ai, engine::NavAgent&, const LinkAbility&) {
         ai.JumpExit = false;
         ai.restore_ranges();
         ai.shootAngle = ai.RangedAttackNewShootAngle ? 90.0f : 3.0f;
       }},
      {&AI::ClimbOnNavmeshlink, &AI::ClimbExit, kClimbArea, climb_on, climb_off},
      {&AI::ClimbHumanOnNavmeshlink, &AI::ClimbHumanExit, kClimbHumanArea, climb_on, climb_off},
      // Short jumps: a fixed half-second wait.
      {&AI::JumpHumanOnNavmeshlink, &AI::JumpShortExit, kJumpHumanArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (ai.BlockJumpNavmeshlink || !ai.link_area_is(l.area.name)) return;
         ai.start_own(ai.Jumping(0.5f), "Jumping");
         ai.HitVoid = false;
         ai.anim_bool("Hit", false);
         if (ai.IdleAnimBeforeJump) ai.anim_int("AnimState", 0);
         ai.runSpeed = ai.walkSpeed = ai.shootAngle = 0;
         a.set_stopped(true);
         ai.BlockJumpNavmeshlink = true;
         ai.JumpShortExit = true;
       },
       [](AI& ai, engine::NavAgent&, const LinkAbility&) {
         ai.JumpShortExit = false;
         ai.restore_ranges();
         ai.shootAngle = 3;
         ai.runSpeed = ai.newRun;
       }},
  };

  engine::NavAgent* a = agent.get();
  if (!a) return;
  const bool on = a->on_link();
  for (const LinkAbility& l : kAbilities) {
    if (!(this->*l.ability)) continue;
    if (on) {
      l.on_link(*this, *a, l);
    } else if (this->*l.exit) {
      l.off_link(*this, *a, l);
    }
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
