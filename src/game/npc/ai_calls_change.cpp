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

template <typename F>
void AICallsChange::each(F&& f) {
  const std::vector<engine::Ref<AI>> list = AIList;  // a command may reach back into this list
  for (const engine::Ref<AI>& entry : list) {
    if (AI* ai = entry.get()) f(*ai);
  }
}

void AICallsChange::FollowPlayer() {
  each([](AI& ai) { ai.followPlayer = !ai.followPlayer; });
}

void AICallsChange::HuntPlayer() {
  each([](AI& ai) { ai.huntPlayer = !ai.huntPlayer; });
}

void AICallsChange::WalkPatrol() {
  each([](AI& ai) { ai.walkOnPatrol = !ai.walkOnPatrol; });
}

void AICallsChange::ChangeWayPoint() { each([](AI& ai) { ai.ChangeWayPoint(); }); }

void AICallsChange::RemoveWayPoint() { each([](AI& ai) { ai.RemoveWayPoint(); }); }

void AICallsChange::StopAIAttack() {
  each([](AI& ai) {
    trace_npc_target(ai, nullptr, "ordered");
    ai.target = nullptr;
    if (!ai.ignoreFriendlyFire) {
      ai.ignoreFriendlyFire = true;
      ai.factionNum = 1;  // joins the player's side
    } else {
      ai.ignoreFriendlyFire = false;
      ai.factionNum = 3;  // hostile again, whatever side it was on before
    }
  });
}

void AICallsChange::StopResumeAI() {
  each([this](AI& ai) {
    if (RestoreSpeedManual) {
      ai.newRun = newRun;
      ai.newWalk = newWalk;
    }
    if (stopped) {
      ai.runSpeed = ai.newRun;
      if (engine::NavAgent* a = ai.agent.get()) a->speed = ai.newRun;
      ai.walkSpeed = ai.newWalk;
    } else {
      ai.runSpeed = 0;
      ai.walkSpeed = 0;
    }
  });
  stopped = !stopped;
}

}  // namespace game
