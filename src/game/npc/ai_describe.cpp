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
  // Builds a new list by value, so the caller holds no reference into perception.hits and a later
  // change to the hits can't invalidate what it reads. For the same reason, editing the returned
  // list changes nothing on the NPC until it is handed back through set_hit_colliders. No hits
  // give an empty list.
  std::vector<engine::Ref<engine::Collider>> out;
  // Hits whose collider is empty are kept as empty entries, so position i in the list is still hit
  // i.
  for (const engine::RaycastHit& h : ai.perception.hits) out.push_back(h.collider);
  return out;
}

// The writing half of the "hits" property: rebuilds full hits from colliders alone. Reading the
// list and setting it back is not an exact round trip: collider, object and transform are filled
// in again, but anything else a hit carries goes back to what a new RaycastHit starts with. Code
// that needs more than these three from a hit must take it from a real cast, not from hits set
// here.
void set_hit_colliders(AI& ai, const std::vector<engine::Ref<engine::Collider>>& list) {
  // The new list replaces the old hits instead of adding to them, so setting an empty list leaves
  // the NPC with no hits.
  ai.perception.hits.clear();
  // Keeps order and count: the list {A, empty, B} gives three hits, with the middle one holding an
  // empty collider, and hit_colliders then returns {A, empty, B} again.
  for (const engine::Ref<engine::Collider>& c : list) {
    // Made afresh for each entry. If one hit were reused, an entry with an empty collider would
    // keep the object and transform of the entry before it, because the block that sets them is
    // skipped.
    engine::RaycastHit h;
    // Set before the null check, so an empty entry still takes its place in the list.
    h.collider = c;
    // Object and transform can only be reached through a live collider, so an empty reference has
    // to skip both lines.
    if (engine::Collider* collider = c.get()) {
      // Object and transform are taken from the collider itself rather than stored beside it, so
      // the three can't disagree in a hit set from a list.
      h.object = &collider->object();
      h.transform = &collider->transform();
    }
    // The hit can be moved because it isn't used again: the next pass makes its own.
    ai.perception.hits.push_back(std::move(h));
  }
}

}  // namespace

// Binds flat public names to members inside the NPC's groups: a field takes the group (AI::setup)
// and then the member in it (Setup::spawned). Moving a member to another group therefore changes
// only its row here, while its quoted name stays for the levels. The section comments sort by
// topic, not by group: "turning" is listed with perception but lives in Movement. A range or min
// applies to the field just before it in the chain, so a row put between them would take over the
// limit. Yaws and stepInterval are properties because PlayFootSteps and UpdateModelYaw may be
// parked until locomotionChanged, and a plain write wouldn't wake them.
void AI::describe(engine::TypeInfo<AI>& t) {
  // Links and set-up.
  t.field("spawned", &AI::setup, &AI::Setup::spawned)
      .field("playerObj", &AI::setup, &AI::Setup::playerObj)
      .field("playerTransform", &AI::setup, &AI::Setup::playerTransform)
      .field("NPCMgrObj", &AI::setup, &AI::Setup::NPCMgrObj)
      .field("FPSWalker", &AI::setup, &AI::Setup::FPSWalker)
      .field("NPCAttackComponent", &AI::setup, &AI::Setup::NPCAttackComponent)
      .field("PlayerWeaponsComponent", &AI::setup, &AI::Setup::PlayerWeaponsComponent)
      .field("WeaponBehaviorComponent", &AI::setup, &AI::Setup::WeaponBehaviorComponent)
      .field("CharacterDamageComponent", &AI::setup, &AI::Setup::CharacterDamageComponent)
      .field("NPCRegistryComponent", &AI::setup, &AI::Setup::NPCRegistryComponent)
      .field("TargetAIComponent", &AI::perception, &AI::Perception::TargetAIComponent)
      .field("agent", &AI::setup, &AI::Setup::agent)
      .field("colliders", &AI::setup, &AI::Setup::colliders)
      .field("collisionState", &AI::setup, &AI::Setup::collisionState)
      .field("AnimatorComponent", &AI::animation, &AI::Animation::AnimatorComponent)
      .field("objectWithAnims", &AI::animation, &AI::Animation::objectWithAnims)
      .field("myTransform", &AI::setup, &AI::Setup::myTransform)
      .field("upVec", &AI::setup, &AI::Setup::upVec)
      .field("spawnTime", &AI::setup, &AI::Setup::spawnTime);
  // Movement.
  t.field("randomSpawnChance", &AI::setup, &AI::Setup::randomSpawnChance)
      .range(0, 1)
      .field("runSpeed", &AI::movement, &AI::Movement::runSpeed)
      .field("walkSpeed", &AI::movement, &AI::Movement::walkSpeed)
      .field("speedAmt", &AI::movement, &AI::Movement::speedAmt)
      .field("lastRunTime", &AI::movement, &AI::Movement::lastRunTime)
      .property("idleYaw", &AI::idle_yaw, &AI::set_idle_yaw)
      .property("movingYaw", &AI::moving_yaw, &AI::set_moving_yaw)
      .property("yawAmt", &AI::yaw_amount, &AI::set_yaw_amount)
      .field("pickNextDestDist", &AI::movement, &AI::Movement::pickNextDestDist)
      .min(0)
      .field("startPosition", &AI::movement, &AI::Movement::startPosition)
      .field("newRun", &AI::movement, &AI::Movement::newRun)
      .field("newWalk", &AI::movement, &AI::Movement::newWalk)
      .field("stopped", &AI::orders, &AI::Orders::stopped);
  // Faction, orders and waypoints.
  t.field("factionNum", &AI::combat, &AI::Combat::factionNum)
      .field("ignoreFriendlyFire", &AI::combat, &AI::Combat::ignoreFriendlyFire)
      .field("playerAttacked", &AI::combat, &AI::Combat::playerAttacked)
      .field("attackedTime", &AI::combat, &AI::Combat::attackedTime)
      .field("huntPlayer", &AI::orders, &AI::Orders::huntPlayer)
      .field("patrolOnce", &AI::patrol, &AI::PatrolRoute::patrolOnce)
      .field("walkOnPatrol", &AI::patrol, &AI::PatrolRoute::walkOnPatrol)
      .field("curWayPoint", &AI::patrol, &AI::PatrolRoute::curWayPoint)
      .field("waypointGroup", &AI::patrol, &AI::PatrolRoute::waypointGroup)
      .field("firstWaypoint", &AI::patrol, &AI::PatrolRoute::firstWaypoint)
      .field("standWatch", &AI::orders, &AI::Orders::standWatch)
      .field("followPlayer", &AI::orders, &AI::Orders::followPlayer)
      .field("followOnUse", &AI::orders, &AI::Orders::followOnUse)
      .field("leadPlayer", &AI::orders, &AI::Orders::leadPlayer)
      .field("orderedMove", &AI::orders, &AI::Orders::orderedMove)
      .field("animInit", &AI::animation, &AI::Animation::animInit)
      .field("animInitialized", &AI::animation, &AI::Animation::animInitialized)
      .field("commandedTime", &AI::orders, &AI::Orders::commandedTime)
      .field("talkedTime", &AI::orders, &AI::Orders::talkedTime)
      .field("countBackwards", &AI::patrol, &AI::PatrolRoute::countBackwards)
      .field("NewWayPointGroup", &AI::patrol, &AI::PatrolRoute::NewWayPointGroup)
      .field("ChildNewWayPointGroup", &AI::patrol, &AI::PatrolRoute::ChildNewWayPointGroup)
      .field("RandomPatrol", &AI::patrol, &AI::PatrolRoute::RandomPatrol)
      .field("BlockRandomPatrol", &AI::patrol, &AI::PatrolRoute::BlockRandomPatrol)
      .field("waypointTemplate", &AI::patrol, &AI::PatrolRoute::waypointTemplate)
      .field("numberOfChildren", &AI::patrol, &AI::PatrolRoute::numberOfChildren)
      .field("radius", &AI::patrol, &AI::PatrolRoute::radius)
      .field("OtherWaypointGroup", &AI::patrol, &AI::PatrolRoute::OtherWaypointGroup);
  // Voice and sounds.
  t.field("vocalVol", &AI::voice, &AI::Voice::vocalVol)
      .range(0, 1)
      .field("stayFx1", &AI::voice, &AI::Voice::stayFx1)
      .field("stayFx2", &AI::voice, &AI::Voice::stayFx2)
      .field("followFx1", &AI::voice, &AI::Voice::followFx1)
      .field("followFx2", &AI::voice, &AI::Voice::followFx2)
      .field("moveToFx1", &AI::voice, &AI::Voice::moveToFx1)
      .field("moveToFx2", &AI::voice, &AI::Voice::moveToFx2)
      .field("jokeFx", &AI::voice, &AI::Voice::jokeFx)
      .field("jokeFx2", &AI::voice, &AI::Voice::jokeFx2)
      .field("jokeActivate", &AI::orders, &AI::Orders::jokeActivate)
      .field("jokePlaying", &AI::orders, &AI::Orders::jokePlaying)
      .field("jokeCount", &AI::orders, &AI::Orders::jokeCount)
      .field("tauntSnds", &AI::voice, &AI::Voice::tauntSnds)
      .field("cancelAttackTaunt", &AI::voice, &AI::Voice::cancelAttackTaunt)
      .field("lastTauntTime", &AI::voice, &AI::Voice::lastTauntTime)
      .field("tauntDelay", &AI::voice, &AI::Voice::tauntDelay)
      .field("tauntChance", &AI::voice, &AI::Voice::tauntChance)
      .range(0, 1)
      .field("tauntVol", &AI::voice, &AI::Voice::tauntVol)
      .range(0, 1)
      .field("tauntSndsDistance", &AI::voice, &AI::Voice::tauntSndsDistance)
      .min(0)
      .field("PatrolSounds", &AI::voice, &AI::Voice::PatrolSounds)
      .field("patrolSnds", &AI::voice, &AI::Voice::patrolSnds)
      .field("lastPatrolTime", &AI::voice, &AI::Voice::lastPatrolTime)
      .field("patrolDelay", &AI::voice, &AI::Voice::patrolDelay)
      .field("patrolChance", &AI::voice, &AI::Voice::patrolChance)
      .range(0, 1)
      .field("patrolVol", &AI::voice, &AI::Voice::patrolVol)
      .range(0, 1)
      .field("patrolSndsDistance", &AI::voice, &AI::Voice::patrolSndsDistance)
      .min(0)
      .field("StandSounds", &AI::voice, &AI::Voice::StandSounds)
      .field("standSnds", &AI::voice, &AI::Voice::standSnds)
      .field("laststandTime", &AI::voice, &AI::Voice::laststandTime)
      .field("standDelay", &AI::voice, &AI::Voice::standDelay)
      .field("standChance", &AI::voice, &AI::Voice::standChance)
      .range(0, 1)
      .field("standVol", &AI::voice, &AI::Voice::standVol)
      .range(0, 1)
      .field("standSndsDistance", &AI::voice, &AI::Voice::standSndsDistance)
      .min(0)
      .field("alertSnds", &AI::voice, &AI::Voice::alertSnds)
      .field("alertVol", &AI::voice, &AI::Voice::alertVol)
      .range(0, 1)
      .field("alertTaunt", &AI::voice, &AI::Voice::alertTaunt)
      .field("vocalFx", &AI::voice, &AI::Voice::vocalFx)
      .field("vocalFxHit", &AI::voice, &AI::Voice::vocalFxHit)
      .field("vocalFxStand", &AI::voice, &AI::Voice::vocalFxStand)
      .field("vocalFxPatrol", &AI::voice, &AI::Voice::vocalFxPatrol)
      .field("footstepsFx", &AI::voice, &AI::Voice::footstepsFx)
      .field("footSteps", &AI::voice, &AI::Voice::footSteps)
      .field("footStepVol", &AI::voice, &AI::Voice::footStepVol)
      .range(0, 1)
      .field("walkStepTime", &AI::voice, &AI::Voice::walkStepTime)
      .field("runStepTime", &AI::voice, &AI::Voice::runStepTime)
      .property("stepInterval", &AI::step_interval, &AI::set_step_interval)
      .field("JumpSound", &AI::voice, &AI::Voice::JumpSound)
      .field("HitSound", &AI::voice, &AI::Voice::HitSound);
  // Combat.
  t.field("shootRange", &AI::combat, &AI::Combat::shootRange)
      .field("CurrentSRange", &AI::combat, &AI::Combat::CurrentSRange)
      .field("NewSRange", &AI::combat, &AI::Combat::NewSRange)
      .field("attackRange", &AI::perception, &AI::Perception::attackRange)
      .field("listenRange", &AI::perception, &AI::Perception::listenRange)
      .field("shotDuration", &AI::combat, &AI::Combat::shotDuration)
      .field("attackRangeAmt", &AI::perception, &AI::Perception::attackRangeAmt)
      .field("sneakRangeMod", &AI::perception, &AI::Perception::sneakRangeMod)
      .field("shootAngle", &AI::combat, &AI::Combat::shootAngle)
      .field("delayShootTime", &AI::combat, &AI::Combat::delayShootTime)
      .field("eyeHeight", &AI::perception, &AI::Perception::eyeHeight)
      .field("NewSRangeBackup", &AI::combat, &AI::Combat::NewSRangeBackup)
      .field("shootRangebackup", &AI::combat, &AI::Combat::shootRangebackup)
      .field("HaveMultipleAttack", &AI::combat, &AI::Combat::HaveMultipleAttack)
      .field("Attackstates", &AI::combat, &AI::Combat::Attackstates)
      .field("BlockAttackOnHit", &AI::combat, &AI::Combat::BlockAttackOnHit)
      .field("HaveMultipleHitReaction", &AI::combat, &AI::Combat::HaveMultipleHitReaction)
      .field("HitIndex", &AI::combat, &AI::Combat::HitIndex)
      .field("HitStates", &AI::combat, &AI::Combat::HitStates)
      .field("HitWaitTimes", &AI::combat, &AI::Combat::HitWaitTimes)
      .field("waitTime", &AI::combat, &AI::Combat::waitTime)
      .field("HitVoid", &AI::combat, &AI::Combat::HitVoid)
      .field("RangedAttackNewShootAngle", &AI::combat, &AI::Combat::RangedAttackNewShootAngle)
      .field("attackTime", &AI::combat, &AI::Combat::attackTime)
      .field("attackFinished", &AI::combat, &AI::Combat::attackFinished);
  // Perception and target.
  t.field("target", &AI::perception, &AI::Perception::target)
      .field("targetVisible", &AI::perception, &AI::Perception::targetVisible)
      .field("targetPos", &AI::perception, &AI::Perception::targetPos)
      .field("turning", &AI::movement, &AI::Movement::turning)
      .field("cancelRotate", &AI::movement, &AI::Movement::cancelRotate)
      .field("targetDistance", &AI::perception, &AI::Perception::targetDistance)
      .field("targetDirection", &AI::perception, &AI::Perception::targetDirection)
      .property("hits", &hit_colliders, &set_hit_colliders)
      .field("sightBlocked", &AI::perception, &AI::Perception::sightBlocked)
      .field("playerIsBehind", &AI::perception, &AI::Perception::playerIsBehind)
      .field("targetEyeHeight", &AI::perception, &AI::Perception::targetEyeHeight)
      .field("pursueTarget", &AI::perception, &AI::Perception::pursueTarget)
      .field("lastVisibleTargetPosition", &AI::perception, &AI::Perception::lastVisibleTargetPosition)
      .field("timeout", &AI::perception, &AI::Perception::timeout)
      .field("heardPlayer", &AI::perception, &AI::Perception::heardPlayer)
      .field("heardTarget", &AI::perception, &AI::Perception::heardTarget)
      .field("damaged", &AI::combat, &AI::Combat::damaged)
      .field("searchMask", &AI::perception, &AI::Perception::searchMask)
      .field("AiSearchMask", &AI::perception, &AI::Perception::AiSearchMask);
  // Link traversal and animation controllers.
  t.field("EnableCollisionWithPlayer", &AI::setup, &AI::Setup::EnableCollisionWithPlayer)
      .field("WalkOnNavmeshlink", &AI::links, &AI::Links::WalkOnNavmeshlink)
      .field("ClimbOnNavmeshlink", &AI::links, &AI::Links::ClimbOnNavmeshlink)
      .field("ClimbHumanOnNavmeshlink", &AI::links, &AI::Links::ClimbHumanOnNavmeshlink)
      .field("JumpHumanOnNavmeshlink", &AI::links, &AI::Links::JumpHumanOnNavmeshlink)
      .field("JumpOnNavmeshlink", &AI::links, &AI::Links::JumpOnNavmeshlink)
      .field("ClimbNativeOnNavmeshlink", &AI::links, &AI::Links::ClimbNativeOnNavmeshlink)
      .field("FlyOnNavmeshlink", &AI::links, &AI::Links::FlyOnNavmeshlink)
      .field("SwimOnNavmeshlink", &AI::links, &AI::Links::SwimOnNavmeshlink)
      .field("SwimOnlyOnNavmeshlink", &AI::links, &AI::Links::SwimOnlyOnNavmeshlink)
      .field("ClimbNativeExit", &AI::links, &AI::Links::ClimbNativeExit)
      .field("ClimbExit", &AI::links, &AI::Links::ClimbExit)
      .field("ClimbHumanExit", &AI::links, &AI::Links::ClimbHumanExit)
      .field("JumpExit", &AI::links, &AI::Links::JumpExit)
      .field("JumpShortExit", &AI::links, &AI::Links::JumpShortExit)
      .field("WalkLinkExit", &AI::links, &AI::Links::WalkLinkExit)
      .field("FlyLinkExit", &AI::links, &AI::Links::FlyLinkExit)
      .field("SwimLinkExit", &AI::links, &AI::Links::SwimLinkExit)
      .field("BlockJumpNavmeshlink", &AI::links, &AI::Links::BlockJumpNavmeshlink)
      .field("IdleAnimBeforeJump", &AI::links, &AI::Links::IdleAnimBeforeJump)
      .field("AnimatorComponentBackup", &AI::animation, &AI::Animation::AnimatorComponentBackup)
      .field("AnimatorComponentNew", &AI::animation, &AI::Animation::AnimatorComponentNew)
      .field("AnimatorComponentSwim", &AI::animation, &AI::Animation::AnimatorComponentSwim)
      .field("WalkClimbFlySwimAgentSpeedOnLink", &AI::links, &AI::Links::WalkClimbFlySwimAgentSpeedOnLink)
      .field("JumpAgentSpeedOnLink", &AI::links, &AI::Links::JumpAgentSpeedOnLink)
      .field("JumpTimeOnLink", &AI::links, &AI::Links::JumpTimeOnLink)
      .field("WalkSwimSpeed", &AI::links, &AI::Links::WalkSwimSpeed)
      .field("RunSwimSpeed", &AI::links, &AI::Links::RunSwimSpeed)
      .field("DelayForJump", &AI::links, &AI::Links::DelayForJump)
      .field("ToggleAnimatorNew", &AI::animation, &AI::Animation::ToggleAnimatorNew)
      .field("BlockWalkAnim", &AI::animation, &AI::Animation::BlockWalkAnim);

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
