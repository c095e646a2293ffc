// Orders: the player's use action on a friendly NPC (follow, stay, the joke), and the
// commands level scripts send through event lists.
#include "game/npc/ai.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"
#include "engine/nav/nav_agent.h"
#include "game/kit/waypoint_group.h"

namespace game {

namespace {

// Plays a follow or stay line on the voice source: the first clip when a draw in [0, 1] is above
// 0.5, else the second. When the clip drawn is not set, nothing plays that time.
void command_line(engine::World& world, engine::AudioSource* voice, const AI::Clip& first, const AI::Clip& second) {
  const bool take_first = world.random().value01() > 0.5f;
  const AI::Clip& clip = take_first ? first : second;
  if (!voice || !clip) return;
  voice->pitch = world.random().range_f(0.94f, 1.0f);
  voice->spatial_blend = 1;
  voice->play_once(clip);
}

}  // namespace

bool AI::answer_use() {
  if (!active_and_enabled() || factionNum != 1 || !followOnUse) return false;
  CommandNPC();
  return true;
}

void AI::CommandNPC() {
  const float t = now();
  if (factionNum == 1 && followOnUse && t > commandedTime + 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = t;
    if (attackFinished && !turning) {
      stop_routines_named("RotateTowards");
      if (const engine::Transform* player = playerTransform.get()) {
        start_own(RotateTowards(player->position(), 10, 2, false), "RotateTowards");
      }
    }
    const bool joke_playing = jokeFx && !(jokePlaying + float(jokeFx->length()) < t);
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && !joke_playing) command_line(world(), vocalFx.get(), stayFx1, stayFx2);
      startPosition = self().position();
      followPlayer = false;
    } else {
      if ((followFx1 || followFx2) && !joke_playing) command_line(world(), vocalFx.get(), followFx1, followFx2);
      followPlayer = true;
    }
  }

  if (jokeFx && factionNum == 1 && followOnUse) {
    if (jokeCount == 0) talkedTime = t;
    if (t < talkedTime + 0.5f) {
      // A rapid use: count it, and the use after jokeActivate of them plays the joke.
      talkedTime = t;
      jokeCount = engine::wrapping_add(jokeCount, 1);
      if (jokeCount <= jokeActivate) return;
      Clip joke = jokeFx;
      if (jokeFx2) joke = world().random().value01() > 0.5f ? jokeFx : jokeFx2;
      if (engine::AudioSource* voice = vocalFx.get()) {
        voice->pitch = world().random().range_f(0.94f, 1.0f);
        voice->spatial_blend = 1;
        voice->play_once(joke);
      }
      jokePlaying = t;
      jokeCount = 0;
    } else {
      jokeCount = 0;
    }
  }
}

void AI::FollowPlayer() { followPlayer = !followPlayer; }

void AI::WalkPatrol() { walkOnPatrol = !walkOnPatrol; }

void AI::ChangeWayPoint() {
  waypointGroup = OtherWaypointGroup;
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::ChangeWayPointParameter(engine::Ref<WaypointGroup> group) {
  waypointGroup = std::move(group);
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::RemoveWayPoint() {
  waypointGroup = nullptr;
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::StopAI() {
  runSpeed = 0;
  walkSpeed = 0;
  stopped = true;
}

void AI::StopResumeAI() {
  if (stopped) {
    runSpeed = newRun;
    if (engine::NavAgent* a = agent.get()) a->speed = newRun;
    walkSpeed = newWalk;
    stopped = false;
  } else {
    StopAI();
  }
}

void AI::ResumeAIManual() {
  newRun = runSpeed = 3.5f;
  if (engine::NavAgent* a = agent.get()) a->speed = 3.5f;
  newWalk = walkSpeed = 2.0f;
}

engine::Routine AI::ReenableAI(float seconds) {
  co_await engine::wait_seconds(seconds);
  // A scene NPC stops all its routines here (this one too) and spawns again.
  setup_on_enable();
}

void AI::ChangeAnimator() {
  if (!AnimatorComponentBackup || !AnimatorComponentNew) return;
  if (ToggleAnimatorNew) {
    install_controller(AnimatorComponentNew);
    ToggleAnimatorNew = false;
  } else {
    install_controller(AnimatorComponentBackup);
    ToggleAnimatorNew = true;
  }
}

}  // namespace game
