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
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/audio/footstep_surface.h"
#include "game/npc/ai_link_areas.h"
#include "game/npc/ai_link_ladder.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// The step a draw of `pick` over all of `footSteps` plays: one of the clips of the surface under
// the NPC, chosen as the player's steps are. The draw stays one over the whole list, so the
// world's random numbers go on as they would without the ground.
footsteps::Clip footstep_clip(const AI& ai, int32_t pick) {
  const std::vector<footsteps::Clip>& all = ai.voice.footSteps;
  if (!footsteps::several_surfaces(all)) return all[size_t(pick)];
  const engine::Collider* body = ai.get_component<engine::Collider>();
  engine::Physics* physics = ai.world().find_service<engine::Physics>();
  const std::string surface =
      body && physics ? footsteps::surface_under(*physics, *body, ai.transform().position()) : std::string();
  const std::vector<footsteps::Clip> set = footsteps::clips_for(all, surface, footsteps::kDefaultSurface);
  return set.empty() ? all[size_t(pick)] : set[size_t(pick) % set.size()];
}

}  // namespace

// ---------------------------------------------------------------- speed, steps, yaw, turning

void AI::SetSpeed(float speed) {
  const engine::NavAgent* a = setup.agent.get();
  const bool has_path = a && a->has_path();
  if (movement.walkSpeed < speed && has_path) {
    anim_int("AnimState", 2);
    set_step_interval(voice.runStepTime);
  } else if (speed > 0 && has_path) {
    if (!animation.BlockWalkAnim) anim_int("AnimState", 1);
    set_step_interval(voice.walkStepTime);
  } else {
    // An attack under way keeps its animation.
    if (combat.attackFinished && combat.attackTime < now()) anim_int("AnimState", 0);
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
    if (!voice.footSteps.empty() && stepInterval > 0) {
      if (engine::AudioSource* s = voice.footstepsFx.get()) {
        s->pitch = 1;
        s->volume = voice.footStepVol;
        s->play_once(footstep_clip(*this, world().random().range_i(0, int32_t(std::ssize(voice.footSteps)))));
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
    engine::Transform* model = animation.objectWithAnims.get();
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
    movement.turning = false;
    movement.cancelRotate = false;
  });
  const float start = now();
  SetSpeed(0);
  if (setup.agent) setup.agent->set_stopped(true);
  // Reused while nothing it was made from changes (an NPC that has turned to a target standing
  // still, frame after frame).
  std::optional<Turn> last;
  while (now() < start + turnTimer && !movement.cancelRotate) {
    if (!turn_step(position, rotationSpeed, attacking, last)) break;
    co_await engine::next_frame();
  }
  movement.turning = false;
  movement.cancelRotate = false;
}

bool AI::turn_step(Vec3& position, float rotationSpeed, bool attacking, std::optional<Turn>& last) {
  movement.turning = true;
  const engine::Transform* lean = perception.pursueTarget ? lean_point() : nullptr;
  const AI* target_ai = perception.TargetAIComponent.get();
  const engine::NavAgent* target_agent = target_ai ? target_ai->setup.agent.get() : nullptr;
  if (perception.pursueTarget && lean) {
    position = lean->position();
  } else if (attacking && perception.target &&
             (target_is_player() || (target_ai && target_agent && target_agent->active_and_enabled()))) {
    perception.lastVisibleTargetPosition = target_eye_point();
  } else {
    perception.lastVisibleTargetPosition = position;
  }

  const Vec3 here = self().position();
  const float dx = perception.lastVisibleTargetPosition.x - here.x;
  const float dz = perception.lastVisibleTargetPosition.z - here.z;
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
  const bool jump = links.JumpOnNavmeshlink, climb = links.ClimbOnNavmeshlink,
             climb_native = links.ClimbNativeOnNavmeshlink, climb_human = links.ClimbHumanOnNavmeshlink,
             jump_human = links.JumpHumanOnNavmeshlink, fly = links.FlyOnNavmeshlink, swim = links.SwimOnNavmeshlink,
             swim_only = links.SwimOnlyOnNavmeshlink;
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
  const engine::NavAgent* a = setup.agent.get();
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
  combat.shootRange = combat.shootRangebackup;
  combat.CurrentSRange = combat.shootRangebackup;
  combat.NewSRange = combat.NewSRangeBackup;
}

void AI::clear_ranges() {
  combat.shootRange = 0;
  combat.CurrentSRange = 0;
  combat.NewSRange = 0;
}

void AI::link_steps() {
  // One ability: while its flag is on, `on_link` runs on every frame the agent is on a link,
  // and `off_link` on the first frame off a link the ability took (its exit flag set). In
  // this order: an ability may change what a later one finds (a jump blocks the short jump).
  struct LinkAbility;
  using Step = void (*)(AI&, engine::NavAgent&, const LinkAbility&);
  struct LinkAbility {
    bool AI::Links::*ability;
    bool AI::Links::*exit;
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
    ai.combat.shootAngle = 0;
    a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
    ai.combat.HitVoid = false;
    ai.links.*l.exit = true;
    const std::optional<engine::NavLinkData> link = a.current_link();
    const engine::NavLink* owner = link ? link->owner.get() : nullptr;
    AILinkLadder* ladder = owner ? owner->object().get_component<AILinkLadder>() : nullptr;
    if (ladder && !ladder->AgentAssigned) ladder->NPC = &ai.object();
  };
  constexpr Step climb_off = [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
    ai.anim_bool("Climb", false);
    ai.restore_ranges();
    ai.combat.shootAngle = 3;
    a.speed = ai.movement.runSpeed;
    ai.links.*l.exit = false;
    ai.combat.HitVoid = true;
    a.auto_traverse_links = false;
  };
  static constexpr LinkAbility kAbilities[] = {
      {&AI::Links::WalkOnNavmeshlink, &AI::Links::WalkLinkExit, kWalkableArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
         ai.links.WalkLinkExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.movement.runSpeed;
         ai.links.WalkLinkExit = false;
       }},
      {&AI::Links::ClimbNativeOnNavmeshlink, &AI::Links::ClimbNativeExit, kClimbNativeArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (!ai.link_area_is(l.area.name)) return;
         ai.movement.runSpeed = ai.movement.walkSpeed = a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
         ai.clear_ranges();
         ai.combat.shootAngle = 0;
         ai.links.ClimbNativeExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         ai.movement.runSpeed = a.speed = ai.movement.newRun;
         ai.movement.walkSpeed = ai.movement.newWalk;
         ai.links.ClimbNativeExit = false;
         ai.restore_ranges();
         ai.combat.shootAngle = 3;
       }},
      {&AI::Links::FlyOnNavmeshlink, &AI::Links::FlyLinkExit, kAirArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
         ai.clear_ranges();
         ai.links.FlyLinkExit = true;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.movement.runSpeed;
         ai.restore_ranges();
         ai.links.FlyLinkExit = false;
       }},
      // Into the water with the swimming controller, out of it with the normal one.
      {&AI::Links::SwimOnNavmeshlink, &AI::Links::SwimLinkExit, kWaterArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (ai.link_area_is(l.area.name)) {
           a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
           if (ai.animation.AnimatorComponentSwim) ai.install_controller(ai.animation.AnimatorComponentSwim);
           ai.anim_bool("Swimming", true);
           ai.links.SwimLinkExit = true;
           ai.clear_ranges();
           ai.combat.shootAngle = 0;
         }
         if (ai.link_area_is(kWaterGetOutArea.name) && ai.controller_installed(ai.animation.AnimatorComponentSwim)) {
           if (ai.animation.AnimatorComponentBackup) ai.install_controller(ai.animation.AnimatorComponentBackup);
           ai.anim_bool("Swimming", false);
           ai.links.SwimLinkExit = true;
           ai.clear_ranges();
           ai.combat.shootAngle = 0;
         }
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         if (ai.controller_installed(ai.animation.AnimatorComponentSwim)) {
           a.auto_traverse_links = false;
           ai.movement.runSpeed = a.speed = ai.links.RunSwimSpeed;
           ai.movement.walkSpeed = ai.links.WalkSwimSpeed;
           ai.combat.shootAngle = 3;
           // CurrentSRange stays 0 while swimming.
           ai.combat.shootRange = ai.combat.NewSRange = ai.combat.NewSRangeBackup;
           ai.links.SwimLinkExit = false;
         }
         if (ai.controller_installed(ai.animation.AnimatorComponentBackup)) {
           a.auto_traverse_links = false;
           ai.movement.runSpeed = a.speed = ai.movement.newRun;
           ai.movement.walkSpeed = ai.movement.newWalk;
           ai.restore_ranges();
           ai.combat.shootAngle = 3;
           ai.links.SwimLinkExit = false;
         }
         // Still in the water while the swimming controller stays, until a way out.
         if (!ai.controller_installed(ai.animation.AnimatorComponentSwim)) ai.anim_bool("Swimming", false);
       }},
      {&AI::Links::SwimOnlyOnNavmeshlink, &AI::Links::SwimLinkExit, kWaterArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         a.auto_traverse_links = true;
         if (!ai.link_area_is(l.area.name)) return;
         a.speed = ai.links.WalkClimbFlySwimAgentSpeedOnLink;
         ai.anim_bool("Swimming", true);
         ai.links.SwimLinkExit = true;
         ai.clear_ranges();
         ai.combat.shootAngle = 0;
       },
       [](AI& ai, engine::NavAgent& a, const LinkAbility&) {
         a.auto_traverse_links = false;
         a.speed = ai.movement.runSpeed;
         ai.restore_ranges();
         ai.combat.shootAngle = 3;
         ai.anim_bool("Swimming", false);
         ai.links.SwimLinkExit = false;
       }},
      // Stop, wait, jump.
      {&AI::Links::JumpOnNavmeshlink, &AI::Links::JumpExit, kJumpArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (ai.links.BlockJumpNavmeshlink) return;
         if (const std::optional<engine::NavLinkData> link = a.current_link()) {
           const float length = engine::distance(link->start, link->end);
           if (length < 7) ai.links.JumpTimeOnLink = 1.0f;
           if (length > 7) ai.links.JumpTimeOnLink = 1.5f;  // exactly 7 m keeps the last value
         }
         if (!ai.link_area_is(l.area.name)) return;
         ai.start_own(ai.Jumping(ai.links.DelayForJump), "Jumping");
         ai.combat.HitVoid = false;
         if (ai.links.IdleAnimBeforeJump) ai.anim_int("AnimState", 0);
         ai.anim_bool("Hit", false);
         ai.movement.runSpeed = ai.movement.walkSpeed = ai.combat.shootAngle = 0;
         a.set_stopped(true);
         a.speed = 0;
         ai.links.BlockJumpNavmeshlink = true;
         ai.links.JumpExit = true;
       },
       [](AI& ai, engine::NavAgent&, const LinkAbility&) {
         ai.links.JumpExit = false;
         ai.restore_ranges();
         ai.combat.shootAngle = ai.combat.RangedAttackNewShootAngle ? 90.0f : 3.0f;
       }},
      {&AI::Links::ClimbOnNavmeshlink, &AI::Links::ClimbExit, kClimbArea, climb_on, climb_off},
      {&AI::Links::ClimbHumanOnNavmeshlink, &AI::Links::ClimbHumanExit, kClimbHumanArea, climb_on, climb_off},
      // Short jumps: a fixed half-second wait.
      {&AI::Links::JumpHumanOnNavmeshlink, &AI::Links::JumpShortExit, kJumpHumanArea,
       [](AI& ai, engine::NavAgent& a, const LinkAbility& l) {
         if (ai.links.BlockJumpNavmeshlink || !ai.link_area_is(l.area.name)) return;
         ai.start_own(ai.Jumping(0.5f), "Jumping");
         ai.combat.HitVoid = false;
         ai.anim_bool("Hit", false);
         if (ai.links.IdleAnimBeforeJump) ai.anim_int("AnimState", 0);
         ai.movement.runSpeed = ai.movement.walkSpeed = ai.combat.shootAngle = 0;
         a.set_stopped(true);
         ai.links.BlockJumpNavmeshlink = true;
         ai.links.JumpShortExit = true;
       },
       [](AI& ai, engine::NavAgent&, const LinkAbility&) {
         ai.links.JumpShortExit = false;
         ai.restore_ranges();
         ai.combat.shootAngle = 3;
         ai.movement.runSpeed = ai.movement.newRun;
       }},
  };

  engine::NavAgent* a = setup.agent.get();
  if (!a) return;
  const bool on = a->on_link();
  for (const LinkAbility& l : kAbilities) {
    if (!(links.*l.ability)) continue;
    if (on) {
      l.on_link(*this, *a, l);
    } else if (links.*l.exit) {
      l.off_link(*this, *a, l);
    }
  }
}

void AI::end_jump_restore() {
  if (engine::NavAgent* a = setup.agent.get()) a->auto_traverse_links = false;
  animation.BlockWalkAnim = false;
  combat.HitVoid = true;
  anim_bool("Jump", false);
  anim_bool("IdleWalkRunAttack", true);
  movement.runSpeed = movement.newRun;
  if (engine::NavAgent* a = setup.agent.get()) a->speed = movement.newRun;
  movement.walkSpeed = movement.newWalk;
  links.BlockJumpNavmeshlink = false;
}

engine::Routine AI::Jumping(float wait) {
  // Cut off while waiting to jump, the NPC is left ready to move and jump again.
  closing_step([this] { end_jump_restore(); });
  co_await engine::wait_seconds(wait);
  engine::NavAgent* a = setup.agent.get();
  if (a) {
    a->auto_traverse_links = true;
    a->set_stopped(false);
  }
  start_own(EndJumping(links.JumpTimeOnLink), "EndJumping");
  animation.BlockWalkAnim = true;
  combat.HitVoid = false;
  anim_bool("Jump", true);
  anim_bool("IdleWalkRunAttack", false);
  movement.runSpeed = movement.walkSpeed = links.JumpAgentSpeedOnLink;
  if (a) a->speed = links.JumpAgentSpeedOnLink;
  clear_ranges();
  combat.shootAngle = 0;
  if (engine::AudioSource* speaker = voice.vocalFx.get()) speaker->play_once(voice.JumpSound);
}

engine::Routine AI::EndJumping(float wait) {
  closing_step([this] { end_jump_restore(); });
  co_await engine::wait_seconds(wait);
  end_jump_restore();
}

}  // namespace game
