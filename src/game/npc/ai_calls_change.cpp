/*
 * Passes one level-script command to a whole list of NPCs: each command hands a small lambda to
 * each(), which runs it over a copy of AIList and skips empty entries. Follow, hunt, walk and the
 * side switch go by state held in the NPC itself, so NPCs of one list can end up in different
 * states. Stop and resume go by this component's own stopped flag, so the list changes together.
 */
#include "game/npc/ai_calls_change.h"

#include "engine/nav/nav_agent.h"
#include "game/npc/ai.h"
#include "game/npc/npc_trace.h"

namespace game {

void AICallsChange::describe(engine::TypeInfo<AICallsChange>& t) {
  t.field("AIList", &AICallsChange::AIList)
      .field("stopped", &AICallsChange::stopped)
      .field("RestoreSpeedManual", &AICallsChange::RestoreSpeedManual)
      .field("newRun", &AICallsChange::newRun)
      .field("newWalk", &AICallsChange::newWalk);
  t.op("FollowPlayer", &AICallsChange::FollowPlayer)
      .op("HuntPlayer", &AICallsChange::HuntPlayer)
      .op("WalkPatrol", &AICallsChange::WalkPatrol)
      .op("ChangeWayPoint", &AICallsChange::ChangeWayPoint)
      .op("RemoveWayPoint", &AICallsChange::RemoveWayPoint)
      .op("StopAIAttack", &AICallsChange::StopAIAttack)
      .op("StopResumeAI", &AICallsChange::StopResumeAI);
}

// An NPC listed twice gets the command twice, so a toggle cancels itself out: off, on, off.
template <typename F>
void AICallsChange::each(F&& f) {
  const std::vector<engine::Ref<AI>> list = AIList;  // a command may reach back into this list
  for (const engine::Ref<AI>& entry : list) {
    if (AI* ai = entry.get()) f(*ai);
  }
}

// Flips each NPC's own flag instead of setting one value for all: a list with followPlayer {on,
// off} becomes {off, on}.
void AICallsChange::FollowPlayer() {
  each([](AI& ai) { ai.orders.followPlayer = !ai.orders.followPlayer; });
}

void AICallsChange::HuntPlayer() {
  each([](AI& ai) { ai.orders.huntPlayer = !ai.orders.huntPlayer; });
}

void AICallsChange::WalkPatrol() {
  each([](AI& ai) { ai.patrol.walkOnPatrol = !ai.patrol.walkOnPatrol; });
}

void AICallsChange::ChangeWayPoint() { each([](AI& ai) { ai.ChangeWayPoint(); }); }

void AICallsChange::RemoveWayPoint() { each([](AI& ai) { ai.RemoveWayPoint(); }); }

void AICallsChange::StopAIAttack() {
  each([](AI& ai) {
    // Traced before the clear, while the NPC still holds its old target.
    trace_npc_target(ai, nullptr, "ordered");
    ai.perception.target = nullptr;
    // ignoreFriendlyFire doubles as the memory of which side to take next: with the flag off,
    // faction 2 becomes 1, and the next call makes it 3, not 2.
    if (!ai.combat.ignoreFriendlyFire) {
      ai.combat.ignoreFriendlyFire = true;
      ai.combat.factionNum = 1;  // joins the player's side
    } else {
      ai.combat.ignoreFriendlyFire = false;
      ai.combat.factionNum = 3;  // hostile again, whatever side it was on before
    }
  });
}

void AICallsChange::StopResumeAI() {
  each([this](AI& ai) {
    // Runs on stopping as well as on resuming, and the NPC keeps these values: its jump steps
    // later restore their speeds from the same two fields.
    if (RestoreSpeedManual) {
      ai.movement.newRun = newRun;
      ai.movement.newWalk = newWalk;
    }
    if (stopped) {
      ai.movement.runSpeed = ai.movement.newRun;
      if (engine::NavAgent* a = ai.setup.agent.get()) a->speed = ai.movement.newRun;
      ai.movement.walkSpeed = ai.movement.newWalk;
    } else {
      ai.movement.runSpeed = 0;
      ai.movement.walkSpeed = 0;
    }
  });
  // Flipped after the loop, so every NPC of the list takes the same branch. With
  // RestoreSpeedManual on and the default speeds, the first call sets run and walk to 0 and the
  // second sets them to 3.5 and 2.0. An empty list still flips it.
  stopped = !stopped;
}

}  // namespace game
