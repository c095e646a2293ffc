// The NPC's field and operation table: every field a scene may set or a tool may read, by
// the name the levels use, and every operation an event list may call.
#include "game/npc/ai.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/kit/weapon.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"

namespace game {

namespace {

// The hits of the last sight ray, as a list of the colliders hit (in the order the cast gave).
std::vector<engine::Ref<engine::Collider>> hit_colliders(const AI& ai) {
  std::vector<engine::Ref<engine::Collider>> out;
  for (const engine::RaycastHit& h : ai.hits) out.push_back(h.collider);
  return out;
}

void set_hit_colliders(AI& ai, const std::vector<engine::Ref<engine::Collider>>& list) {
  ai.hits.clear();
  for (const engine::Ref<engine::Collider>& c : list) {
    engine::RaycastHit h;
    h.collider = c;
    if (engine::Collider* collider = c.get()) {
      h.object = &collider->object();
      h.transform = &collider->transform();
    }
    ai.hits.push_back(std::move(h));
  }
}

}  // namespace

void AI::describe(engine::TypeInfo<AI>& t) {
  // Links and set-up.
  t.field("spawned", &AI::spawned)
      .field("playerObj", &AI::playerObj)
      .field("playerTransform", &AI::playerTransform)
      .field("NPCMgrObj", &AI::NPCMgrObj)
      .field("FPSWalker", &AI::FPSWalker)
      .field("NPCAttackComponent", &AI::NPCAttackComponent)
      .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent)
      .field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent)
      .field("CharacterDamageComponent", &AI::CharacterDamageComponent)
      .field("NPCRegistryComponent", &AI::NPCRegistryComponent)
      .field("TargetAIComponent", &AI::TargetAIComponent)
      .field("agent", &AI::agent)
      .field("colliders", &AI::colliders)
      .field("collisionState", &AI::collisionState)
      .field("AnimatorComponent", &AI::AnimatorComponent)
      .field("objectWithAnims", &AI::objectWithAnims)
      .field("myTransform", &AI::myTransform)
      .field("upVec", &AI::upVec)
      .field("spawnTime", &AI::spawnTime);
  // Movement.
  t.field("randomSpawnChance", &AI::randomSpawnChance)
      .range(0, 1)
      .field("runSpeed", &AI::runSpeed)
      .field("walkSpeed", &AI::walkSpeed)
      .field("speedAmt", &AI::speedAmt)
      .field("lastRunTime", &AI::lastRunTime)
      .property("idleYaw", &AI::idle_yaw, &AI::set_idle_yaw)
      .property("movingYaw", &AI::moving_yaw, &AI::set_moving_yaw)
      .property("yawAmt", &AI::yaw_amount, &AI::set_yaw_amount)
      .field("pickNextDestDist", &AI::pickNextDestDist)
      .min(0)
      .field("startPosition", &AI::startPosition)
      .field("newRun", &AI::newRun)
      .field("newWalk", &AI::newWalk)
      .field("stopped", &AI::stopped);
  // Faction, orders and waypoints.
  t.field("factionNum", &AI::factionNum)
      .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
      .field("playerAttacked", &AI::playerAttacked)
      .field("attackedTime", &AI::attackedTime)
      .field("huntPlayer", &AI::huntPlayer)
      .field("patrolOnce", &AI::patrolOnce)
      .field("walkOnPatrol", &AI::walkOnPatrol)
      .field("curWayPoint", &AI::curWayPoint)
      .field("waypointGroup", &AI::waypointGroup)
      .field("firstWaypoint", &AI::firstWaypoint)
      .field("standWatch", &AI::standWatch)
      .field("followPlayer", &AI::followPlayer)
      .field("followOnUse", &AI::followOnUse)
      .field("leadPlayer", &AI::leadPlayer)
      .field("orderedMove", &AI::orderedMove)
      .field("animInit", &AI::animInit)
      .field("animInitialized", &AI::animInitialized)
      .field("commandedTime", &AI::commandedTime)
      .field("talkedTime", &AI::talkedTime)
      .field("countBackwards", &AI::countBackwards)
      .field("NewWayPointGroup", &AI::NewWayPointGroup)
      .field("ChildNewWayPointGroup", &AI::ChildNewWayPointGroup)
      .field("RandomPatrol", &AI::RandomPatrol)
      .field("BlockRandomPatrol", &AI::BlockRandomPatrol)
      .field("waypointTemplate", &AI::waypointTemplate)
      .field("numberOfChildren", &AI::numberOfChildren)
      .field("radius", &AI::radius)
      .field("OtherWaypointGroup", &AI::OtherWaypointGroup);
  // Voice and sounds.
  t.field("vocalVol", &AI::vocalVol)
      .range(0, 1)
      .field("stayFx1", &AI::stayFx1)
      .field("stayFx2", &AI::stayFx2)
      .field("followFx1", &AI::followFx1)
      .field("followFx2", &AI::followFx2)
      .field("moveToFx1", &AI::moveToFx1)
      .field("moveToFx2", &AI::moveToFx2)
      .field("jokeFx", &AI::jokeFx)
      .field("jokeFx2", &AI::jokeFx2)
      .field("jokeActivate", &AI::jokeActivate)
      .field("jokePlaying", &AI::jokePlaying)
      .field("jokeCount", &AI::jokeCount)
      .field("tauntSnds", &AI::tauntSnds)
      .field("cancelAttackTaunt", &AI::cancelAttackTaunt)
      .field("lastTauntTime", &AI::lastTauntTime)
      .field("tauntDelay", &AI::tauntDelay)
      .field("tauntChance", &AI::tauntChance)
      .range(0, 1)
      .field("tauntVol", &AI::tauntVol)
      .range(0, 1)
      .field("tauntSndsDistance", &AI::tauntSndsDistance)
      .min(0)
      .field("PatrolSounds", &AI::PatrolSounds)
      .field("patrolSnds", &AI::patrolSnds)
      .field("lastPatrolTime", &AI::lastPatrolTime)
      .field("patrolDelay", &AI::patrolDelay)
      .field("patrolChance", &AI::patrolChance)
      .range(0, 1)
      .field("patrolVol", &AI::patrolVol)
      .range(0, 1)
      .field("patrolSndsDistance", &AI::patrolSndsDistance)
      .min(0)
      .field("StandSounds", &AI::StandSounds)
      .field("standSnds", &AI::standSnds)
      .field("laststandTime", &AI::laststandTime)
      .field("standDelay", &AI::standDelay)
      .field("standChance", &AI::standChance)
      .range(0, 1)
      .field("standVol", &AI::standVol)
      .range(0, 1)
      .field("standSndsDistance", &AI::standSndsDistance)
      .min(0)
      .field("alertSnds", &AI::alertSnds)
      .field("alertVol", &AI::alertVol)
      .range(0, 1)
      .field("alertTaunt", &AI::alertTaunt)
      .field("vocalFx", &AI::vocalFx)
      .field("vocalFxHit", &AI::vocalFxHit)
      .field("vocalFxStand", &AI::vocalFxStand)
      .field("vocalFxPatrol", &AI::vocalFxPatrol)
      .field("footstepsFx", &AI::footstepsFx)
      .field("footSteps", &AI::footSteps)
      .field("footStepVol", &AI::footStepVol)
      .range(0, 1)
      .field("walkStepTime", &AI::walkStepTime)
      .field("runStepTime", &AI::runStepTime)
      .property("stepInterval", &AI::step_interval, &AI::set_step_interval)
      .field("JumpSound", &AI::JumpSound)
      .field("HitSound", &AI::HitSound);
  // Combat.
  t.field("shootRange", &AI::shootRange)
      .field("CurrentSRange", &AI::CurrentSRange)
      .field("NewSRange", &AI::NewSRange)
      .field("attackRange", &AI::attackRange)
      .field("listenRange", &AI::listenRange)
      .field("shotDuration", &AI::shotDuration)
      .field("attackRangeAmt", &AI::attackRangeAmt)
      .field("sneakRangeMod", &AI::sneakRangeMod)
      .field("shootAngle", &AI::shootAngle)
      .field("delayShootTime", &AI::delayShootTime)
      .field("eyeHeight", &AI::eyeHeight)
      .field("NewSRangeBackup", &AI::NewSRangeBackup)
      .field("shootRangebackup", &AI::shootRangebackup)
      .field("HaveMultipleAttack", &AI::HaveMultipleAttack)
      .field("Attackstates", &AI::Attackstates)
      .field("BlockAttackOnHit", &AI::BlockAttackOnHit)
      .field("HaveMultipleHitReaction", &AI::HaveMultipleHitReaction)
      .field("HitIndex", &AI::HitIndex)
      .field("HitStates", &AI::HitStates)
      .field("HitWaitTimes", &AI::HitWaitTimes)
      .field("waitTime", &AI::waitTime)
      .field("HitVoid", &AI::HitVoid)
      .field("RangedAttackNewShootAngle", &AI::RangedAttackNewShootAngle)
      .field("attackTime", &AI::attackTime)
      .field("attackFinished", &AI::attackFinished);
  // Perception and target.
  t.field("target", &AI::target)
      .field("targetVisible", &AI::targetVisible)
      .field("targetPos", &AI::targetPos)
      .field("turning", &AI::turning)
      .field("cancelRotate", &AI::cancelRotate)
      .field("targetDistance", &AI::targetDistance)
      .field("targetDirection", &AI::targetDirection)
      .property("hits", &hit_colliders, &set_hit_colliders)
      .field("sightBlocked", &AI::sightBlocked)
      .field("playerIsBehind", &AI::playerIsBehind)
      .field("targetEyeHeight", &AI::targetEyeHeight)
      .field("pursueTarget", &AI::pursueTarget)
      .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
      .field("timeout", &AI::timeout)
      .field("heardPlayer", &AI::heardPlayer)
      .field("heardTarget", &AI::heardTarget)
      .field("damaged", &AI::damaged)
      .field("searchMask", &AI::searchMask)
      .field("AiSearchMask", &AI::AiSearchMask);
  // Link traversal and animation controllers.
  t.field("EnableCollisionWithPlayer", &AI::EnableCollisionWithPlayer)
      .field("WalkOnNavmeshlink", &AI::WalkOnNavmeshlink)
      .field("ClimbOnNavmeshlink", &AI::ClimbOnNavmeshlink)
      .field("ClimbHumanOnNavmeshlink", &AI::ClimbHumanOnNavmeshlink)
      .field("JumpHumanOnNavmeshlink", &AI::JumpHumanOnNavmeshlink)
      .field("JumpOnNavmeshlink", &AI::JumpOnNavmeshlink)
      .field("ClimbNativeOnNavmeshlink", &AI::ClimbNativeOnNavmeshlink)
      .field("FlyOnNavmeshlink", &AI::FlyOnNavmeshlink)
      .field("SwimOnNavmeshlink", &AI::SwimOnNavmeshlink)
      .field("SwimOnlyOnNavmeshlink", &AI::SwimOnlyOnNavmeshlink)
      .field("ClimbNativeExit", &AI::ClimbNativeExit)
      .field("ClimbExit", &AI::ClimbExit)
      .field("ClimbHumanExit", &AI::ClimbHumanExit)
      .field("JumpExit", &AI::JumpExit)
      .field("JumpShortExit", &AI::JumpShortExit)
      .field("WalkLinkExit", &AI::WalkLinkExit)
      .field("FlyLinkExit", &AI::FlyLinkExit)
      .field("SwimLinkExit", &AI::SwimLinkExit)
      .field("BlockJumpNavmeshlink", &AI::BlockJumpNavmeshlink)
      .field("IdleAnimBeforeJump", &AI::IdleAnimBeforeJump)
      .field("AnimatorComponentBackup", &AI::AnimatorComponentBackup)
      .field("AnimatorComponentNew", &AI::AnimatorComponentNew)
      .field("AnimatorComponentSwim", &AI::AnimatorComponentSwim)
      .field("WalkClimbFlySwimAgentSpeedOnLink", &AI::WalkClimbFlySwimAgentSpeedOnLink)
      .field("JumpAgentSpeedOnLink", &AI::JumpAgentSpeedOnLink)
      .field("JumpTimeOnLink", &AI::JumpTimeOnLink)
      .field("WalkSwimSpeed", &AI::WalkSwimSpeed)
      .field("RunSwimSpeed", &AI::RunSwimSpeed)
      .field("DelayForJump", &AI::DelayForJump)
      .field("ToggleAnimatorNew", &AI::ToggleAnimatorNew)
      .field("BlockWalkAnim", &AI::BlockWalkAnim);

  // Operations for event lists (those with at most one simple argument); routines start under
  // their own names.
  t.op("SpawnNPC", &AI::SpawnNPC)
      .op("InitializeAnim", &AI::InitializeAnim)
      .op("ChangeFaction", &AI::ChangeFaction)
      .op("StandWatch", &AI::StandWatch)
      .op("Patrol", &AI::Patrol)
      .op("GenerateWaypoints", &AI::GenerateWaypoints)
      .op("CommandNPC", &AI::CommandNPC)
      .op("FollowPlayer", &AI::FollowPlayer)
      .op("WalkPatrol", &AI::WalkPatrol)
      .op("ChangeWayPoint", &AI::ChangeWayPoint)
      .op("ChangeWayPointParameter", &AI::ChangeWayPointParameter)
      .op("RemoveWayPoint", &AI::RemoveWayPoint)
      .op("CanSeeTarget", &AI::CanSeeTarget)
      .op("SearchTarget", &AI::SearchTarget)
      .op("AttackTarget", &AI::AttackTarget)
      .op("changerange", &AI::changerange)
      .op("Shoot", &AI::Shoot)
      .op("HitReaction", &AI::HitReaction)
      .op("HitNo", &AI::HitNo)
      .op("ShootRangeRecover", &AI::ShootRangeRecover)
      .op("SetSpeed", &AI::SetSpeed)
      .op("UpdateModelYaw", &AI::UpdateModelYaw)
      .op("PlayFootSteps", &AI::PlayFootSteps)
      .op("Jumping", &AI::Jumping)
      .op("EndJumping", &AI::EndJumping)
      .op("StopAI", &AI::StopAI)
      .op("StopResumeAI", &AI::StopResumeAI)
      .op("ResumeAIManual", &AI::ResumeAIManual)
      .op("ReenableAI", &AI::ReenableAI)
      .op("ChangeAnimator", &AI::ChangeAnimator);
}

}  // namespace game
