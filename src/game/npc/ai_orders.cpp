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
void command_line(engine::World& world, engine::AudioSource* speaker, const AI::Clip& first, const AI::Clip& second) {
  const bool take_first = world.random().value01() > 0.5f;
  const AI::Clip& clip = take_first ? first : second;
  if (!speaker || !clip) return;
  speaker->pitch = world.random().range_f(0.94f, 1.0f);
  speaker->spatial_blend = 1;
  speaker->play_once(clip);
}

}  // namespace

bool AI::answer_use() {
  if (!active_and_enabled() || combat.factionNum != 1 || !orders.followOnUse) return false;
  CommandNPC();
  return true;
}

void AI::CommandNPC() {
  const float t = now();
  if (combat.factionNum == 1 && orders.followOnUse && t > orders.commandedTime + 0.5f) {
    orders.orderedMove = false;
    movement.cancelRotate = false;
    orders.commandedTime = t;
    if (combat.attackFinished && !movement.turning) {
      stop_routines_named("RotateTowards");
      if (const engine::Transform* player = setup.playerTransform.get()) {
        start_own(RotateTowards(player->position(), 10, 2, false), "RotateTowards");
      }
    }
    const bool joke_playing = voice.jokeFx && !(orders.jokePlaying + float(voice.jokeFx->length()) < t);
    if (orders.followPlayer) {
      if ((voice.stayFx1 || voice.stayFx2) && !joke_playing)
        command_line(world(), voice.vocalFx.get(), voice.stayFx1, voice.stayFx2);
      movement.startPosition = self().position();
      orders.followPlayer = false;
    } else {
      if ((voice.followFx1 || voice.followFx2) && !joke_playing)
        command_line(world(), voice.vocalFx.get(), voice.followFx1, voice.followFx2);
      orders.followPlayer = true;
    }
  }

  if (voice.jokeFx && combat.factionNum == 1 && orders.followOnUse) {
    if (orders.jokeCount == 0) orders.talkedTime = t;
    if (t < orders.talkedTime + 0.5f) {
      // A rapid use: count it, and the use after jokeActivate of them plays the joke.
      orders.talkedTime = t;
      orders.jokeCount = engine::wrapping_add(orders.jokeCount, 1);
      if (orders.jokeCount <= orders.jokeActivate) return;
      Clip joke = voice.jokeFx;
      if (voice.jokeFx2) joke = world().random().value01() > 0.5f ? voice.jokeFx : voice.jokeFx2;
      if (engine::AudioSource* speaker = voice.vocalFx.get()) {
        speaker->pitch = world().random().range_f(0.94f, 1.0f);
        speaker->spatial_blend = 1;
        speaker->play_once(joke);
      }
      orders.jokePlaying = t;
      orders.jokeCount = 0;
    } else {
      orders.jokeCount = 0;
    }
  }
}

void AI::FollowPlayer() { orders.followPlayer = !orders.followPlayer; }

void AI::WalkPatrol() { patrol.walkOnPatrol = !patrol.walkOnPatrol; }

void AI::ChangeWayPoint() {
  patrol.waypointGroup = patrol.OtherWaypointGroup;
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::ChangeWayPointParameter(engine::Ref<WaypointGroup> group) {
  patrol.waypointGroup = std::move(group);
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::RemoveWayPoint() {
  patrol.waypointGroup = nullptr;
  start_own(ReenableAI(1), "ReenableAI");
}

void AI::StopAI() {
  movement.runSpeed = 0;
  movement.walkSpeed = 0;
  orders.stopped = true;
}

void AI::StopResumeAI() {
  if (orders.stopped) {
    movement.runSpeed = movement.newRun;
    if (engine::NavAgent* a = setup.agent.get()) a->speed = movement.newRun;
    movement.walkSpeed = movement.newWalk;
    orders.stopped = false;
  } else {
    StopAI();
  }
}

void AI::ResumeAIManual() {
  movement.newRun = movement.runSpeed = 3.5f;
  if (engine::NavAgent* a = setup.agent.get()) a->speed = 3.5f;
  movement.newWalk = movement.walkSpeed = 2.0f;
}

engine::Routine AI::ReenableAI(float seconds) {
  co_await engine::wait_seconds(seconds);
  // A scene NPC stops all its routines here (this one too) and spawns again.
  setup_on_enable();
}

void AI::ChangeAnimator() {
  if (!animation.AnimatorComponentBackup || !animation.AnimatorComponentNew) return;
  if (animation.ToggleAnimatorNew) {
    install_controller(animation.AnimatorComponentNew);
    animation.ToggleAnimatorNew = false;
  } else {
    install_controller(animation.AnimatorComponentBackup);
    animation.ToggleAnimatorNew = true;
  }
}

}  // namespace game
