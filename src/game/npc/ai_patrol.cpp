// Standing watch and patrolling, the look-around both do at every step, the follow decision,
// the ping-pong waypoint order, travel, ordered moves and random waypoints.
#include "game/npc/ai.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "game/kit/player_walker.h"
#include "game/kit/waypoint_group.h"
#include "game/npc/damage_receiver.h"
#include "game/npc/npc_registry.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kPatrolStep = 0.3f;  // seconds between a patrol's steps
// The patrols of a level are spread over this many phases of the step. Not one per frame: the
// NPC registry's spatial index is rebuilt at a frame's first search once the NPCs have moved,
// so every frame with searches pays for a rebuild. Six keep that to one frame in three at
// 60 frames a second, while no frame carries more than about a sixth of the patrols.
constexpr int kPatrolPhases = 6;

// Where in its step an NPC's patrol thinks, as one of the phases (a fraction in [0, 1)) fixed by
// the NPC's instance id: multiples of the golden ratio's fraction fall evenly over [0, 1) for
// any stride of ids.
float patrol_phase(uint64_t instance_id) {
  const double x = double(instance_id) * 0.6180339887498949;
  return std::floor((x - std::floor(x)) * kPatrolPhases) / kPatrolPhases;
}

}  // namespace

// ---------------------------------------------------------------- shared steps

bool AI::look_around_finds_target() {
  const float t = now();
  perception.attackRangeAmt = combat.attackedTime + 6 > t ? 6 * perception.attackRange : perception.attackRange;

  const engine::SceneObject* player = setup.playerObj.get();
  const PlayerWalker* walker = setup.FPSWalker.get();
  if (player && player->active_in_hierarchy() && !setup.collisionState && walker && walker->capsule()) {
    ignore_player_collisions(true);
    setup.collisionState = true;
  }

  CanSeeTarget();
  return (perception.target && perception.targetVisible) || perception.heardPlayer || perception.heardTarget;
}

void AI::look_around_search() {
  // A target found here is examined by the next step's sight test.
  if (NpcRegistry* registry = setup.NPCRegistryComponent.get()) {
    registry->find_closest_target(*this, self().position(), perception.attackRangeAmt, combat.factionNum);
  }
}

void AI::stop_moving() {
  movement.speedAmt = 0;
  if (engine::NavAgent* a = setup.agent.get()) a->set_stopped(true);
  SetSpeed(0);
  if (combat.attackFinished && combat.attackTime < now()) anim_int("AnimState", 0);
}

void AI::follow_decision(bool from_stand_watch) {
  const engine::Transform* player = setup.playerTransform.get();
  if (!player) return;
  const float d = engine::distance(self().position(), player->position());
  const float pick = movement.pickNextDestDist;
  if (d <= pick) {
    stop_moving();
  } else if (d > 2 * pick) {
    run();
    movement.lastRunTime = now();
  } else if (now() > movement.lastRunTime + 2) {
    walk();
  }
  if (from_stand_watch) InitializeAnim();
  TravelToPoint(player->position());
}

void AI::play_line_once(engine::AudioSource* source, const Clip& clip) {
  if (source) source->play_once(clip);
}

void AI::stand_line() {
  const float t = now();
  if (voice.StandSounds && t > voice.laststandTime + voice.standDelay &&
      world().random().value01() < voice.standChance && (voice.alertTaunt || voice.alertSnds.empty()) &&
      !voice.standSnds.empty()) {
    if (engine::AudioSource* s = voice.vocalFxStand.get()) {
      s->volume = voice.standVol;
      s->max_distance = voice.standSndsDistance;
      s->pitch = world().random().range_f(0.94f, 1.0f);
      s->spatial_blend = 1;
      play_line_once(s, voice.standSnds[size_t(world().random().range_i(0, int32_t(std::ssize(voice.standSnds))))]);
    }
    voice.laststandTime = t;
    if (engine::AudioSource* s = voice.vocalFx.get()) s->stop();
    if (engine::AudioSource* s = voice.vocalFxPatrol.get()) s->stop();
  }
}

void AI::patrol_line() {
  const float t = now();
  if (voice.PatrolSounds && t > voice.lastPatrolTime + voice.patrolDelay &&
      world().random().value01() < voice.patrolChance && (voice.alertTaunt || voice.alertSnds.empty()) &&
      !voice.patrolSnds.empty()) {
    if (engine::AudioSource* s = voice.vocalFxPatrol.get()) {
      s->volume = voice.patrolVol;
      s->max_distance = voice.patrolSndsDistance;
      s->pitch = world().random().range_f(0.94f, 1.0f);
      s->spatial_blend = 1;
      play_line_once(s, voice.patrolSnds[size_t(world().random().range_i(0, int32_t(std::ssize(voice.patrolSnds))))]);
    }
    voice.lastPatrolTime = t;
    if (engine::AudioSource* s = voice.vocalFx.get()) s->stop();
    if (engine::AudioSource* s = voice.vocalFxStand.get()) s->stop();
  }
}

// ---------------------------------------------------------------- watch and patrol

engine::Routine AI::StandWatch() {
  for (;;) {
    if (orders.huntPlayer) {
      start_own(SpawnNPC(), "SpawnNPC");
      co_return;
    }

    if (look_around_finds_target()) {
      engine::RoutineHandle attack = start_own(AttackTarget(), "AttackTarget");
      co_await attack;
    } else {
      look_around_search();
    }

    if (combat.attackTime < now()) {
      const float pick = movement.pickNextDestDist;
      bool moved = false;
      if (!orders.followPlayer || orders.orderedMove) {
        if (engine::distance(self().position(), movement.startPosition) > pick) {
          movement.speedAmt = orders.orderedMove ? movement.runSpeed : movement.walkSpeed;
          InitializeAnim();
          TravelToPoint(movement.startPosition);
          moved = true;
        } else if (!orders.followPlayer) {
          stop_moving();
          moved = true;
        }
      }
      if (!moved) {
        if (orders.orderedMove) {
          stop_moving();
        } else {
          follow_decision(true);
        }
      }
    }

    if (animation.animInit) {
      co_await engine::next_frame();
    } else {
      co_await engine::wait_seconds(0.3f);
    }

    stand_line();
  }
}

int32_t AI::waypoint_index(const std::vector<engine::Ref<engine::Transform>>& list) const {
  const engine::Transform* current = patrol.curWayPoint.get();
  for (size_t i = 0; i < list.size(); ++i) {
    if (current && list[i].get() == current) return int32_t(i);
  }
  return -1;
}

engine::Routine AI::Patrol() {
  // NPCs that start to patrol in the same frame (a level's on load, a spawner's) would think in
  // the same frame at every step from then on, and that one frame would carry all their work.
  // Each NPC's first wait is cut by a part of the step of its own, so their steps spread evenly
  // over the period; every later wait is the whole step.
  float wait = kPatrolStep * (1 - patrol_phase(object().instance_id()));
  for (;;) {
    if (orders.huntPlayer) {
      start_own(SpawnNPC(), "SpawnNPC");
      co_return;
    }
    int32_t n = -1;  // the current waypoint's index in the route
    int32_t c = 0;   // the route's length
    if (const WaypointGroup* group = patrol.waypointGroup.get()) {
      const std::vector<engine::Ref<engine::Transform>>& route = group->waypoints();
      n = waypoint_index(route);
      c = int32_t(std::ssize(route));
    }
    // An empty route (random waypoints that found no mesh) counts as a route that is gone.
    if (!patrol.curWayPoint || c == 0) {
      start_own(StandWatch(), "StandWatch");
      co_return;
    }

    const Vec3 w = patrol.curWayPoint->position();
    const float d = engine::distance(self().position(), w);
    const float pick = movement.pickNextDestDist;
    bool arrive_and_stand = false;
    if (patrol.patrolOnce && n == c - 1) {
      arrive_and_stand = d < pick;
    } else if (d < pick) {
      if (c == 1) {
        arrive_and_stand = true;
      } else {
        patrol.curWayPoint = PickNextWaypoint(n);
        if (setup.spawned && d < pick) patrol.walkOnPatrol = true;
      }
    }
    if (arrive_and_stand) {
      movement.speedAmt = 0;
      movement.startPosition = w;
      start_own(StandWatch(), "StandWatch");
      co_return;
    }

    bool attacked = false;
    if (look_around_finds_target()) {
      engine::RoutineHandle attack = start_own(AttackTarget(), "AttackTarget");
      co_await attack;
      attacked = true;
    } else {
      look_around_search();
    }

    if (!attacked && combat.attackTime < now()) {
      if (orders.orderedMove && orders.followPlayer) {
        if (patrol.walkOnPatrol) walk(); else run();
        TravelToPoint(w);
      } else if (orders.orderedMove) {
        if (engine::distance(self().position(), movement.startPosition) > pick) {
          run();
          TravelToPoint(movement.startPosition);
        } else {
          stop_moving();
          start_own(StandWatch(), "StandWatch");
          co_return;
        }
      } else if (!orders.followPlayer) {
        if (patrol.walkOnPatrol) walk(); else run();
        TravelToPoint(w);
      } else {
        follow_decision(false);
      }
    }

    co_await engine::wait_seconds(wait);
    wait = kPatrolStep;

    patrol_line();
  }
}

engine::Ref<engine::Transform> AI::PickNextWaypoint(int32_t curWaypointNumber) {
  static const std::vector<engine::Ref<engine::Transform>> kNoRoute;
  const WaypointGroup* group = patrol.waypointGroup.get();
  const std::vector<engine::Ref<engine::Transform>>& route = group ? group->waypoints() : kNoRoute;
  const int64_t n = curWaypointNumber;
  const int64_t c = int64_t(route.size());
  int64_t next;
  if (patrol.countBackwards) {
    if (n != 0) {
      next = n - 1;
    } else {
      patrol.countBackwards = false;
      next = 1;
    }
  } else if (n < c - 1) {
    next = n + 1;
  } else {
    patrol.countBackwards = true;
    next = n - 1;
  }
  if (next < 0 || next >= c) {
    // No such waypoint: the patrol then finds its waypoint gone and stands watch.
    log_once(logged_waypoint_range_, fmt::format("AI on '{}': the next waypoint after number {} is outside the "
                                                 "route of {}; the NPC stands watch",
                                                 object().name(), curWaypointNumber, c));
    return {};
  }
  return route[size_t(next)];
}

// ---------------------------------------------------------------- travel and orders

void AI::TravelToPoint(const Vec3& position) {
  if (!combat.attackFinished) return;  // no travel while a shot is under way
  engine::NavAgent* a = setup.agent.get();
  if (a) {
    a->set_destination(position);
    a->set_stopped(false);
    a->speed = movement.speedAmt;
  }
  SetSpeed(movement.speedAmt);
  link_steps();
  if (DamageReceiver* receiver = setup.CharacterDamageComponent.get()) {
    receiver->IfDieOnNavMeshLink = a && a->on_link();
  }
}

void AI::GoToPosition(const Vec3& position, bool runToPos) {
  movement.startPosition = position;
  orders.orderedMove = runToPos;
  movement.cancelRotate = true;
}

engine::Routine AI::GenerateWaypoints(float wait) {
  co_await engine::wait_seconds(wait);

  engine::SceneObject* holder = patrol.NewWayPointGroup.get();
  if (!holder) {
    engine::log_errorf("AI on '{}': no NewWayPointGroup object to put random waypoints in", object().name());
    co_return;
  }
  patrol.waypointGroup = &holder->add_component<WaypointGroup>();
  if (!patrol.waypointTemplate) {
    engine::log_errorf("AI on '{}': assign the waypoint template object (waypointTemplate) to generate random "
                       "waypoints",
                       object().name());
    co_return;
  }
  const engine::Navigation* nav = navigation();
  for (int32_t i = 0; i < patrol.numberOfChildren; ++i) {
    const engine::Vec2 disc = world().random().inside_unit_disc() * patrol.radius;
    const Vec3 here = self().position();
    const Vec3 around{here.x + disc.x, here.y, here.z + disc.y};
    if (!nav || !(patrol.radius > 0)) continue;
    const std::optional<Vec3> point = nav->nearest_point(around, patrol.radius);
    const engine::SceneObject* tmpl = patrol.waypointTemplate.get();
    engine::SceneObject* group_object = patrol.NewWayPointGroup.get();
    if (!point || !tmpl || !group_object) continue;
    engine::InstantiateOptions options;
    options.position = *point;
    options.rotation = engine::quat_identity();
    options.parent = &group_object->transform();
    engine::instantiate(*tmpl, options);
    // The set-up stops every routine of this NPC, this one included; this step still runs to
    // its end, so every attempt is made. Destruction waits for the end of the frame, so each
    // attempt still copies the template.
    setup_on_enable();
    if (engine::SceneObject* child = patrol.ChildNewWayPointGroup.get()) world().destroy(*child);
  }
}

}  // namespace game
