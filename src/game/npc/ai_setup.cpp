// Set-up on enable and before the first frame, the spawn routine, factions, the one-shot
// animation flag, and the helpers the other parts of the NPC share.
#include "game/npc/ai.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/kit/camera_control.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/kit/weapon_manager.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/npc/npc_trace.h"

namespace game {

using engine::Vec3;

namespace {
constexpr const char* kNoNavmesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";
}  // namespace

// ---------------------------------------------------------------- shared helpers

float AI::now() const { return float(world().time().time); }

engine::Navigation* AI::navigation() const { return world().find_service<engine::Navigation>(); }

engine::Physics* AI::physics() const { return world().find_service<engine::Physics>(); }

engine::NavAgent* AI::nav_agent() const { return setup.agent.get(); }

// Before setup_on_enable has filled myTransform this falls back to the component's own transform,
// so the helpers built on it work at any time.
engine::Transform& AI::self() const {
  engine::Transform* t = setup.myTransform.get();
  return t ? *t : transform();
}

// A disabled NPC gets an empty handle back and the routine passed in is dropped unrun. The refusal
// is logged on the first occasion only, so a caller that must know has to look at the handle.
engine::RoutineHandle AI::start_own(engine::Routine routine, std::string_view name) {
  if (!active_and_enabled()) {
    log_once(logged_disabled_start_,
             fmt::format("AI on '{}': routine '{}' not started, the NPC is disabled", object().name(), name));
    return {};
  }
  return start_routine(std::move(routine), name);
}

// This and the other animator helpers do nothing when the NPC has no Animator, so behaviour code
// can call them without a test.
void AI::anim_int(std::string_view name, int32_t value) {
  if (engine::Animator* a = animation.AnimatorComponent.get()) a->set_int(name, value);
}

void AI::anim_bool(std::string_view name, bool value) {
  if (engine::Animator* a = animation.AnimatorComponent.get()) a->set_bool(name, value);
}

void AI::anim_trigger(std::string_view name) {
  if (engine::Animator* a = animation.AnimatorComponent.get()) a->set_trigger(name);
}

void AI::install_controller(const Controller& controller) {
  if (engine::Animator* a = animation.AnimatorComponent.get()) a->set_controller(controller);
}

// An empty controller never counts as installed, even on an animator that has none, and neither
// does any controller on an NPC without an animator.
bool AI::controller_installed(const Controller& controller) const {
  const engine::Animator* a = animation.AnimatorComponent.get();
  return controller && a && a->controller() == controller;
}

// Works pair by pair between the player's capsule and the colliders listed by setup_on_enable. A
// collider added to the NPC afterwards is not covered until the set-up has run again and this is
// called again.
void AI::ignore_player_collisions(bool ignore) {
  engine::Physics* p = physics();
  const PlayerWalker* walker = setup.FPSWalker.get();
  engine::CharacterMover* capsule = walker ? walker->capsule() : nullptr;
  if (!p || !capsule) return;
  for (const engine::Ref<engine::Collider>& c : setup.colliders) {
    if (engine::Collider* mine = c.get()) p->ignore_collision(*mine, *capsule, ignore);
  }
}

// Each kind of message has its own flag on the NPC, so one fault reported does not silence
// another. Only the first text for a flag is ever written.
void AI::log_once(bool& flag, std::string_view text) {
  if (flag) return;
  flag = true;
  engine::log_error(text);
}

Vec3 AI::eye_point() const { return self().position() + setup.upVec * perception.eyeHeight; }

// Measured along the target's own up axis, while eye_point uses the NPC's upVec. For a lean point
// targetEyeHeight is 0, which gives the point itself. With no target the last known position
// stands in, so callers get a usable point either way.
Vec3 AI::target_eye_point() const {
  const engine::Transform* t = perception.target.get();
  return t ? t->position() + t->up() * perception.targetEyeHeight : perception.lastVisibleTargetPosition;
}

// The height is counted from the player's transform position, not from the feet: a capsule 2 high
// gives 0.5 above that position. Without a walker it is 0.
float AI::player_eye_height() const {
  const PlayerWalker* walker = setup.FPSWalker.get();
  return walker ? 0.25f * walker->capsule_height() : 0.0f;
}

engine::Transform* AI::lean_point() const {
  const PlayerWalker* walker = setup.FPSWalker.get();
  return walker ? walker->leanObj.get() : nullptr;
}

// ---------------------------------------------------------------- set-up

void AI::on_enable() {
  // Its death switched this brain off for good: an enable from outside (a level command,
  // the object switched off and on) must not raise the body, which would walk and shoot again
  // out of the registry and deaf to every hit. It goes straight back off.
  if (const DamageReceiver* receiver = get_component<DamageReceiver>(); receiver && receiver->dead) {
    // Returning before setup_on_enable matters as much as the switch: no references are refreshed,
    // no sources added and no SpawnNPC started for a dead body.
    set_enabled(false);
    return;
  }
  setup_on_enable();
}

void AI::setup_on_enable() {
  engine::Transform& own = transform();
  setup.myTransform = &own;
  setup.upVec = engine::kWorldUp;
  movement.startPosition = own.position();
  perception.timeout = 0;
  // Far enough back that the "attacked within 6 seconds" tests in CanSeeTarget fail from the first
  // moment: -16 + 6 is -10, below any world time. A value of 0 would make a fresh NPC alert for
  // the first six seconds of the level.
  combat.attackedTime = -16;

  // So that no joke line counts as playing at the start.
  if (voice.jokeFx) orders.jokePlaying = -2.0f * float(voice.jokeFx->length());

  setup.collisionState = false;

  // Every run adds five new sources; the fields point at the newest.
  auto add_source = [this](float volume, float max_distance) {
    // The pitch, 3D and rolloff settings are the same for the five sources; only volume and reach
    // differ, so each kind of sound can play without cutting off another.
    auto& s = object().add_component<engine::AudioSource>();
    s.spatial_blend = 1;
    s.pitch = 1;
    s.doppler_level = 0;
    s.bypass_effects = true;
    s.bypass_listener_effects = true;
    s.bypass_reverb_zones = true;
    s.rolloff_mode = engine::AudioRolloff::Linear;
    s.play_on_awake = false;
    s.volume = volume;
    s.max_distance = max_distance;
    return engine::Ref<engine::AudioSource>(&s);
  };
  voice.footstepsFx = add_source(voice.footStepVol, 10);
  voice.vocalFx = add_source(voice.vocalVol, 40);
  voice.vocalFxHit = add_source(voice.vocalVol, voice.standSndsDistance);
  voice.vocalFxStand = add_source(voice.vocalVol, voice.standSndsDistance);
  voice.vocalFxPatrol = add_source(voice.vocalVol, voice.patrolSndsDistance);

  perception.searchMask = perception.AiSearchMask;

  // Without a separate model the NPC's own object is the animated one. SpawnNPC compares this
  // field with myTransform to decide whether UpdateModelYaw is needed.
  if (!animation.objectWithAnims) animation.objectWithAnims = &own;
  animation.AnimatorComponent = animation.objectWithAnims->object().get_component<engine::Animator>();

  // The player and the weapons are reached only through the main camera's CameraControl.
  // FPSWalker, taken from playerObj below, is therefore null too when the camera lacks one.
  if (CameraControl* cc = main_camera_control(world())) {
    setup.playerObj = cc->playerObj;
    setup.playerTransform = setup.playerObj ? &setup.playerObj->transform() : nullptr;
    engine::SceneObject* weapons = cc->weaponObj.get();
    setup.PlayerWeaponsComponent = weapons ? weapons->get_component_in_children<WeaponManager>() : nullptr;
  } else {
    log_once(logged_no_camera_, fmt::format("AI on '{}': the main camera has no CameraControl; the NPC cannot find "
                                            "the player",
                                            object().name()));
  }
  setup.FPSWalker = setup.playerObj ? setup.playerObj->get_component<PlayerWalker>() : nullptr;
  setup.NPCAttackComponent = get_component<NpcAttack>();
  setup.CharacterDamageComponent = get_component<DamageReceiver>();
  // Cleared first because the set-up runs on each enable; otherwise every collider would be listed
  // again each time.
  setup.colliders.clear();
  for (engine::Collider* c : object().get_components_in_children<engine::Collider>()) setup.colliders.emplace_back(c);

  perception.attackRangeAmt = perception.attackRange;
  anim_int("AnimState", 0);
  setup_done_ = true;

  // An NPC marked as spawned has its references filled in but no routine stopped or started here.
  // For the others, stopping everything first keeps a second enable from running two sets of
  // behaviour side by side.
  if (!setup.spawned) {
    stop_all_routines();
    // Every behaviour routine needs the agent and the player: without them the NPC stays idle.
    if (!get_component<engine::NavAgent>()) {
      log_once(logged_no_agent_, fmt::format("AI on '{}': no NavAgent on the NPC; it stays idle", object().name()));
      return;
    }
    if (!setup.playerTransform) {
      log_once(logged_no_player_,
               fmt::format("AI on '{}': no player object (CameraControl.playerObj); the NPC stays idle", object().name()));
      return;
    }
    start_own(SpawnNPC(), "SpawnNPC");
  }
}

void AI::on_start() {
  setup.NPCMgrObj = world().find("NPC Manager");
  setup.NPCRegistryComponent = setup.NPCMgrObj ? setup.NPCMgrObj->get_component<NpcRegistry>() : nullptr;
  if (NpcRegistry* registry = setup.NPCRegistryComponent.get()) {
    // Registered before the spawn chance is drawn below, so an NPC that loses the draw leaves the
    // registry again through on_destroy.
    registry->add(*this);
  } else {
    log_once(logged_no_registry_,
             fmt::format("AI on '{}': no object \"NPC Manager\" with an NpcRegistry; the NPC finds no targets by itself",
                         object().name()));
  }
  if (CameraControl* cc = main_camera_control(world())) setup.playerObj = cc->playerObj;
  setup.agent = get_component<engine::NavAgent>();

  // The chance is the share of NPCs that stay: at 0.3 a draw of 0.2 keeps the NPC and a draw of
  // 0.7 destroys it.
  const float r = world().random().value01();
  if (r > setup.randomSpawnChance) world().destroy(object());
}

// A killed NPC has already been taken out by DamageReceiver::die, so remove can be called twice
// for the same NPC.
void AI::on_destroy() {
  if (NpcRegistry* registry = setup.NPCRegistryComponent.get()) registry->remove(*this);
}

// ---------------------------------------------------------------- spawning

engine::Routine AI::SpawnNPC() {
  // Nothing below runs inside the enable call itself, so the agent is looked up afresh after the
  // wait.
  co_await engine::wait_seconds(0.1f);

  setup.agent = get_component<engine::NavAgent>();
  engine::NavAgent* a = setup.agent.get();
  if (!a) {
    log_once(logged_no_agent_, fmt::format("AI on '{}': no NavAgent on the NPC; it stays idle", object().name()));
    co_return;
  }
  // Off and on again puts the agent back on the mesh where the NPC stands now.
  a->set_enabled(false);
  a->set_enabled(true);
  a->speed = movement.runSpeed;
  a->acceleration = 60;
  if (a->active_and_enabled()) {
    a->auto_traverse_links = false;
    a->set_area_mask(ability_area_mask());
    if (combat.RangedAttackNewShootAngle) combat.shootAngle = 90;
  }

  // Copies of the speeds and shooting ranges as they stand at this spawn, taken before any
  // behaviour routine starts.
  movement.newRun = movement.runSpeed;
  movement.newWalk = movement.walkSpeed;
  combat.CurrentSRange = combat.shootRange;
  combat.NewSRangeBackup = combat.NewSRange;
  combat.shootRangebackup = combat.shootRange;

  // BlockRandomPatrol is set inside, so a second run of this routine does not create another pair
  // of group objects. GenerateWaypoints runs beside this routine, which does not wait for it.
  if (patrol.RandomPatrol && !patrol.BlockRandomPatrol) {
    patrol.NewWayPointGroup = &world().create_object("NewWayPointGroup");
    patrol.ChildNewWayPointGroup = &world().create_object("ChildNewWayPointGroup");
    patrol.waypointTemplate = patrol.ChildNewWayPointGroup;
    patrol.BlockRandomPatrol = true;
    start_own(GenerateWaypoints(0.5f), "GenerateWaypoints");
  }

  // For a hunter this does not last: the huntPlayer branch below turns the collisions off again.
  if (setup.EnableCollisionWithPlayer) {
    ignore_player_collisions(false);
    setup.collisionState = true;
  }

  // The agent gets one frame to find the mesh after being switched on. It is read again afterwards
  // because it may have gone during the wait. If it is still off the mesh the routine ends here,
  // before any behaviour starts, and the NPC stays idle.
  if (!a->on_navmesh()) co_await engine::next_frame();
  a = setup.agent.get();
  if (!a || !a->on_navmesh()) {
    if (!logged_no_navmesh_) engine::log_warning(kNoNavmesh);
    logged_no_navmesh_ = true;
    co_return;
  }

  // Starts the blind second in CanSeeTarget: an NPC spawned at 12.0 notices nothing until 13.0.
  setup.spawnTime = now();
  // A new spawn (a hunter's, or a re-run of the set-up) replaces the presentation routines of
  // the last one instead of running beside them.
  stop_routines_named("PlayFootSteps");
  stop_routines_named("UpdateModelYaw");
  start_own(PlayFootSteps(), "PlayFootSteps");
  if (animation.objectWithAnims != setup.myTransform) start_own(UpdateModelYaw(), "UpdateModelYaw");

  // A hunter skips patrol and watch altogether. Its target, eye height and last known position are
  // filled in before AttackTarget starts, so that routine begins with a complete target.
  if (orders.huntPlayer) {
    engine::Transform* player = setup.playerTransform.get();
    if (!player) {
      log_once(logged_no_player_,
               fmt::format("AI on '{}': no player object (CameraControl.playerObj); the NPC stays idle", object().name()));
      co_return;
    }
    // This overwrites the faction set in the level. CanSeeTarget lets an unprovoked NPC of faction
    // 1 ignore the player, which would defeat the hunt.
    combat.factionNum = 3;
    trace_npc_target(*this, player, "ordered");
    perception.target = player;
    perception.targetEyeHeight = player_eye_height();
    perception.lastVisibleTargetPosition = player->position() + player->up() * perception.targetEyeHeight;
    perception.attackRange = 2048;
    start_own(AttackTarget(), "AttackTarget");
    ignore_player_collisions(true);
    setup.collisionState = true;
    movement.speedAmt = movement.runSpeed;
    if (engine::Transform* p = setup.playerTransform.get()) TravelToPoint(p->position());
    co_return;
  }

  // Stays null when the NPC stands watch, has no route, or names a waypoint that is out of range
  // or empty; all of these end in StandWatch at the position taken on enable.
  engine::Transform* first = nullptr;
  if (!orders.standWatch) {
    if (const WaypointGroup* group = patrol.waypointGroup.get()) {
      const std::vector<engine::Ref<engine::Transform>>& route = group->waypoints();
      const int32_t count = int32_t(std::ssize(route));
      // Waypoints are numbered from 1: number 1 is route[0], and on a route of four, 0 and 5 are
      // both refused. The range test must come before the subtraction, since 0 would turn into a
      // huge index.
      if (1 <= patrol.firstWaypoint && patrol.firstWaypoint <= count)
        first = route[size_t(patrol.firstWaypoint - 1)].get();
      if (!first) {
        log_once(logged_first_waypoint_,
                 fmt::format("AI on '{}': waypoint number {} of the route '{}' does not exist (it has {}); the NPC "
                             "stands watch instead",
                             object().name(), patrol.firstWaypoint, group->object().name(), count));
      }
    }
  }
  if (first) {
    patrol.curWayPoint = first;
    movement.speedAmt = movement.runSpeed;
    // The start position moves from where the NPC was enabled to the first waypoint.
    movement.startPosition = first->position();
    TravelToPoint(movement.startPosition);
    start_own(Patrol(), "Patrol");
  } else {
    TravelToPoint(movement.startPosition);
    start_own(StandWatch(), "StandWatch");
  }
}

// Drops the target chosen under the old faction. TargetAIComponent is left alone; CanSeeTarget
// wants both before it treats an NPC as a target, so clearing this one is enough to end the sight.
void AI::ChangeFaction(int32_t factionChange) {
  trace_npc_target(*this, nullptr, "ordered");
  perception.target = nullptr;
  combat.factionNum = factionChange;
}

void AI::InitializeAnim() {
  // The first call of an NPC's life sets animInit; the second clears it for good.
  if (animation.animInit || animation.animInitialized) {
    animation.animInit = false;
  } else {
    animation.animInit = true;
    animation.animInitialized = true;
  }
}

}  // namespace game
