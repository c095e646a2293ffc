#pragma once
// AI: the brain of a non-player character. It sets itself up when enabled, registers with the
// NPC registry, spawns onto the navmesh and then runs one behaviour routine at a time (standing
// watch, patrolling, attacking with shooting nested in it, or hunting the player), beside two
// presentation routines (footsteps, model yaw) and short routines for turning, jumping, hit
// reactions and range changes.
//
// The fields are the NPC's public settings and state; the registry and the spawner beside it
// read and write some of them directly, a hit comes in through on_hit. The kit sees the brain
// only as NpcOrders. The work is split over files by concern:
//   ai_setup.cpp       set-up, spawning, factions, the one-shot animation flag
//   ai_patrol.cpp      watch, patrol, waypoints, travel, ordered moves
//   ai_orders.cpp      the use action (follow, stay, jokes) and the commands of level scripts
//   ai_perception.cpp  sight, hearing, leaning, searching
//   ai_attack.cpp      attack, shooting, voice lines, hit reactions
//   ai_locomotion.cpp  speed and animation, footsteps, model yaw, turning, area mask, links
//   ai_describe.cpp    the field and operation table
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/animator_parameters.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/math/layer_mask.h"
#include "engine/math/types.h"
#include "engine/physics/physics.h"
#include "game/kit/damage.h"
#include "game/kit/npc_orders.h"
#include "game/npc/npc_search_mask.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavAgent;
class Navigation;
}  // namespace engine

namespace game {

class DamageReceiver;
class NpcAttack;
class NpcRegistry;
class PlayerWalker;
class Weapon;
class WeaponManager;
class WaypointGroup;

class AI : public NpcOrders {
  GAME_COMPONENT(AI)

 public:
  static void describe(engine::TypeInfo<AI>& t);
  using Clip = std::shared_ptr<engine::AudioClip>;
  using Controller = std::shared_ptr<engine::AnimatorParameterSet>;

  // The fields, in groups by what they are about. Scenes, event lists and tools name each field
  // on its own ("runSpeed", not "movement.runSpeed"): the groups are this code's order only.

  // What the set-up finds or makes: the NPC's own parts, and the player and the NPC manager it
  // works with.
  struct Setup {
    bool spawned = false;            // made by a spawner: enabling does not restart the spawn
    float randomSpawnChance = 1.0f;  // [Limit: 0..1] chance to stay in the level
    float spawnTime = 0;             // perception stays off for 1 s after it
    engine::Ref<engine::Transform> myTransform;
    engine::Vec3 upVec{0, 0, 0};
    engine::Ref<engine::NavAgent> agent;
    std::vector<engine::Ref<engine::Collider>> colliders;  // this NPC's and its children's
    bool EnableCollisionWithPlayer = false;
    bool collisionState = false;  // the colliders' collisions with the player's capsule are set
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<PlayerWalker> FPSWalker;
    engine::Ref<WeaponManager> PlayerWeaponsComponent;
    engine::Ref<Weapon> WeaponBehaviorComponent;
    engine::Ref<engine::SceneObject> NPCMgrObj;
    engine::Ref<NpcRegistry> NPCRegistryComponent;
    engine::Ref<NpcAttack> NPCAttackComponent;
    engine::Ref<DamageReceiver> CharacterDamageComponent;
  };

  // The model, its animator and the parameter sets swapped in on links.
  struct Animation {
    engine::Ref<engine::Transform> objectWithAnims;  // the model; this NPC's own transform when empty
    engine::Ref<engine::Animator> AnimatorComponent;
    bool animInit = false;  // the one-shot flag: set by the first InitializeAnim, cleared by the next
    bool animInitialized = false;
    bool BlockWalkAnim = false;
    Controller AnimatorComponentBackup, AnimatorComponentNew, AnimatorComponentSwim;
    bool ToggleAnimatorNew = true;
  };

  // Speeds, the point to return to, and turning.
  struct Movement {
    float walkSpeed = 1.0f;  // m/s
    float runSpeed = 6.0f;   // m/s
    float speedAmt = 1.0f;   // the speed the behaviour routines ask for
    float newWalk = 0;       // speeds restored after stops, jumps, climbs and hits
    float newRun = 0;
    float lastRunTime = 0;
    engine::Vec3 startPosition{0, 0, 0};
    float pickNextDestDist = 2.5f;  // metres [Limit: >= 0]
    bool turning = false;
    bool cancelRotate = false;
  };

  // The route a patrol walks, and the random waypoints made in place of one.
  struct PatrolRoute {
    engine::Ref<WaypointGroup> waypointGroup;
    int32_t firstWaypoint = 1;  // counted from 1
    engine::Ref<engine::Transform> curWayPoint;
    bool countBackwards = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    engine::Ref<WaypointGroup> OtherWaypointGroup;
    bool RandomPatrol = false;
    bool BlockRandomPatrol = false;
    engine::Ref<engine::SceneObject> NewWayPointGroup;
    engine::Ref<engine::SceneObject> ChildNewWayPointGroup;
    engine::Ref<engine::SceneObject> waypointTemplate;
    int32_t numberOfChildren = 5;  // random waypoint attempts
    float radius = 5.0f;           // metres
  };

  // The standing orders, and what the player's use action and the level's commands change.
  struct Orders {
    bool standWatch = false;
    bool huntPlayer = false;
    bool followOnUse = false;
    bool followPlayer = false;
    bool leadPlayer = false;
    bool orderedMove = false;
    bool stopped = false;  // by StopAI
    float commandedTime = 0;
    float talkedTime = 0;
    int32_t jokeActivate = 33;
    int32_t jokeCount = 0;
    float jokePlaying = 0;
  };

  // Sight and hearing, and what they found.
  struct Perception {
    float eyeHeight = 0.4f;
    float attackRange = 30;
    float attackRangeAmt = 30;
    float listenRange = 30;
    float sneakRangeMod = 0.4f;
    engine::LayerMask searchMask{0};
    engine::LayerMask AiSearchMask = kNpcSearchMaskDefault;
    engine::Ref<engine::Transform> target;
    engine::Ref<AI> TargetAIComponent;  // the target's brain when the target is an NPC
    float targetEyeHeight = 0;
    engine::Vec3 targetPos{0, 0, 0};
    engine::Vec3 targetDirection{0, 0, 0};
    float targetDistance = 0;
    bool targetVisible = false;
    engine::Vec3 lastVisibleTargetPosition{0, 0, 0};
    bool pursueTarget = false;
    std::vector<engine::RaycastHit> hits;  // of the last sight ray, in the order the cast gave them
    bool sightBlocked = false;
    bool playerIsBehind = false;
    bool heardPlayer = false;
    bool heardTarget = false;
    float timeout = 0;
  };

  // Sides, shooting and hit reactions.
  struct Combat {
    int32_t factionNum = 1;  // 1 the player's side, 2 and 3 hostile sides
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = 0;  // set to -16 on enable
    bool damaged = false;
    float attackTime = -16;
    bool attackFinished = true;
    bool HaveMultipleAttack = false;
    std::vector<int32_t> Attackstates;
    float shootRange = 15;
    float shootRangebackup = 0;
    float CurrentSRange = 0;
    float NewSRange = 3.0f;
    float NewSRangeBackup = 0;
    float shootAngle = 3.0f;  // degrees
    bool RangedAttackNewShootAngle = false;
    float delayShootTime = 0.35f;
    float shotDuration = 0;
    bool BlockAttackOnHit = true;
    bool HaveMultipleHitReaction = false;
    std::vector<int32_t> HitStates;
    std::vector<float> HitWaitTimes;
    int32_t HitIndex = -1;
    float waitTime = 1.0f;
    bool HitVoid = true;
  };

  // The voice lines, and the other sounds the NPC makes (footsteps, jumps, hits).
  struct Voice {
    engine::Ref<engine::AudioSource> vocalFx, vocalFxHit, vocalFxStand, vocalFxPatrol;
    float vocalVol = 0.7f;  // [Limit: 0..1]
    Clip stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
    std::vector<Clip> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;
    std::vector<Clip> tauntSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0;
    float tauntDelay = 2.0f, tauntChance = 0.5f, tauntVol = 0.7f, tauntSndsDistance = 40;
    bool PatrolSounds = true;
    std::vector<Clip> patrolSnds;
    float lastPatrolTime = 0;
    float patrolDelay = 2.0f, patrolChance = 0.5f, patrolVol = 0.7f, patrolSndsDistance = 40;
    bool StandSounds = true;
    std::vector<Clip> standSnds;
    float laststandTime = 0;
    float standDelay = 2.0f, standChance = 0.5f, standVol = 0.7f, standSndsDistance = 40;
    engine::Ref<engine::AudioSource> footstepsFx;
    std::vector<Clip> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1.0f, runStepTime = 1.0f;  // seconds
    Clip JumpSound, HitSound;
  };

  // The navigation links this NPC may cross, how it crosses them, and which kind it left last.
  struct Links {
    bool WalkOnNavmeshlink = true;
    bool ClimbOnNavmeshlink = false, ClimbHumanOnNavmeshlink = false, ClimbNativeOnNavmeshlink = false;
    bool JumpOnNavmeshlink = false, JumpHumanOnNavmeshlink = false, BlockJumpNavmeshlink = false;
    bool FlyOnNavmeshlink = false, SwimOnNavmeshlink = false, SwimOnlyOnNavmeshlink = false;
    float WalkClimbFlySwimAgentSpeedOnLink = 1.0f;
    float JumpAgentSpeedOnLink = 3.5f;
    float JumpTimeOnLink = 1.0f;
    float DelayForJump = 0.5f;
    bool IdleAnimBeforeJump = true;
    float WalkSwimSpeed = 1.0f, RunSwimSpeed = 2.0f;
    bool WalkLinkExit = false, ClimbExit = false, ClimbHumanExit = false, ClimbNativeExit = false, JumpExit = false,
         JumpShortExit = false, FlyLinkExit = false, SwimLinkExit = false;
  };

  Setup setup;
  Animation animation;
  Movement movement;
  PatrolRoute patrol;
  Orders orders;
  Perception perception;
  Combat combat;
  Voice voice;
  Links links;

  // The model's yaw offset, in degrees: idleYaw while standing, movingYaw while stepping,
  // eased from one to the other in yawAmt; and the footstep interval in seconds, -1 while
  // standing. Set through these, so that the routines that keep the model turned and play the
  // footsteps can rest while nothing changes.
  float idle_yaw() const { return idleYaw; }
  float moving_yaw() const { return movingYaw; }
  float yaw_amount() const { return yawAmt; }
  float step_interval() const { return stepInterval; }
  void set_idle_yaw(float degrees) { set_locomotion(idleYaw, degrees); }
  void set_moving_yaw(float degrees) { set_locomotion(movingYaw, degrees); }
  void set_yaw_amount(float degrees) { set_locomotion(yawAmt, degrees); }
  void set_step_interval(float seconds) { set_locomotion(stepInterval, seconds); }

  // ---- set-up and spawning ----
  engine::Routine SpawnNPC();
  void InitializeAnim();
  void ChangeFaction(int32_t factionChange);

  // ---- watch, patrol, travel ----
  engine::Routine StandWatch();
  engine::Routine Patrol();
  engine::Ref<engine::Transform> PickNextWaypoint(int32_t curWaypointNumber);
  void TravelToPoint(const engine::Vec3& position);
  void GoToPosition(const engine::Vec3& position, bool runToPos) override;
  engine::Routine GenerateWaypoints(float wait);

  // ---- the use action and the commands of level scripts ----
  // The player's use action: a friendly (faction 1), enabled NPC commanded by use (followOnUse)
  // gets CommandNPC; whether it did.
  bool answer_use() override;
  void CommandNPC();
  void FollowPlayer();
  void WalkPatrol();
  void ChangeWayPoint();
  void ChangeWayPointParameter(engine::Ref<WaypointGroup> group);
  void RemoveWayPoint();
  void StopAI();
  void StopResumeAI();
  void ResumeAIManual();
  engine::Routine ReenableAI(float seconds);
  void ChangeAnimator();

  // ---- perception ----
  void CanSeeTarget();
  void SearchTarget();

  // ---- attack and hits ----
  engine::Routine AttackTarget();
  engine::Routine changerange(float wait);
  engine::Routine Shoot();
  // A hit taken through `receiver` (this NPC's damage receiver, its hit points already
  // lowered): the attack time, the listen range the receiver raises, and turning on the
  // attacker when badly hurt.
  void on_hit(const DamageInfo& info, const DamageReceiver& receiver);
  void HitReaction();
  engine::Routine HitNo(float wait);
  engine::Routine ShootRangeRecover(float wait);

  // ---- locomotion ----
  void SetSpeed(float speed);
  engine::Routine RotateTowards(engine::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  // The last turn's inputs and result: facing as it did after that turn, towards the same point
  // at the same rate, the turn comes to the same.
  struct Turn {
    float dx, dz, step;
    engine::Quat from, to;
  };
  // One frame of RotateTowards; false when the turn ends here. Out of the routine so that its
  // temporaries stay off the routine's frame, which is then read whole every frame.
  bool turn_step(engine::Vec3& position, float rotationSpeed, bool attacking, std::optional<Turn>& last);
  engine::Routine UpdateModelYaw();
  engine::Routine PlayFootSteps();
  engine::Routine Jumping(float wait);
  engine::Routine EndJumping(float wait);

  // The navigation area mask the link abilities give (the spawn sets it on the agent).
  int32_t ability_area_mask() const;

  // The set-up that runs on every enable (also re-run by ReenableAI and GenerateWaypoints).
  void setup_on_enable();

  // Eye points: this NPC's, and the target's (position + the target's up × targetEyeHeight).
  engine::Vec3 eye_point() const;
  engine::Vec3 target_eye_point() const;
  // 0.25 × the height of the player walker's capsule (0 without one).
  float player_eye_height() const;
  // The player walker's lean object, or null.
  engine::Transform* lean_point() const;

 protected:
  void on_enable() override;
  void on_start() override;
  void on_destroy() override;

 private:
  // ---- shared helpers ----
  float now() const;
  engine::Navigation* navigation() const;
  engine::Physics* physics() const;
  engine::NavAgent* nav_agent() const;
  engine::Transform& self() const;  // myTransform, or the own transform before the set-up ran
  // Starts one of this NPC's routines; refused (once logged) while the component is disabled,
  // so a dead NPC never runs anything.
  engine::RoutineHandle start_own(engine::Routine routine, std::string_view name);
  void anim_int(std::string_view name, int32_t value);
  void anim_bool(std::string_view name, bool value);
  void anim_trigger(std::string_view name);
  void install_controller(const Controller& controller);
  bool controller_installed(const Controller& controller) const;
  void ignore_player_collisions(bool ignore);
  void log_once(bool& flag, std::string_view text);

  // ---- watch and patrol ----
  bool look_around_finds_target();  // look-around steps 1 to 4: whether to attack now
  void look_around_search();        // look-around step 5: ask the registry
  void follow_decision(bool from_stand_watch);
  void walk() { movement.speedAmt = movement.walkSpeed; }
  void run() { movement.speedAmt = movement.runSpeed; }
  void stop_moving();
  void stand_line();
  void patrol_line();
  void play_line_once(engine::AudioSource* source, const Clip& clip);
  int32_t waypoint_index(const std::vector<engine::Ref<engine::Transform>>& list) const;

  // ---- perception ----
  bool target_is_player() const;
  bool target_is_lean_point() const;
  void walk_hits(bool& seen);

  // ---- attack ----
  void taunt();
  void alert();
  void speak(const std::vector<Clip>& clips, float volume, std::optional<float> max_distance);
  void give_up_attack();
  void finish_shot();            // Shoot's last step, also its closing step
  void recover_from_hit();       // HitNo's restore steps
  void recover_shoot_range();    // ShootRangeRecover's effect

  // ---- locomotion and links ----
  void link_steps();
  std::optional<int> link_area() const;
  bool link_area_is(std::string_view area_name) const;
  void restore_ranges();
  void clear_ranges();
  void end_jump_restore();       // EndJumping's steps, also the closing step of a cut-off jump

  // The inputs of the footstep and model-yaw routines. A change (bit for bit) raises
  // locomotionChanged, on which those routines park while there is nothing for them to do.
  void set_locomotion(float& field, float value);
  float idleYaw = 0;
  float movingYaw = 0;
  float yawAmt = 0;
  float stepInterval = 0;
  engine::Signal locomotionChanged;

  bool setup_done_ = false;      // the first set-up on enable has run
  bool logged_no_camera_ = false;
  bool logged_no_player_ = false;
  bool logged_no_agent_ = false;
  bool logged_no_registry_ = false;
  bool logged_no_navmesh_ = false;
  bool logged_first_waypoint_ = false;
  bool logged_waypoint_range_ = false;
  bool logged_hit_wait_ = false;
  bool logged_disabled_start_ = false;
  bool logged_hunt_no_player_ = false;
};

}  // namespace game
