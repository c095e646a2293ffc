#pragma once
// One command for a whole list of NPCs, for level scripts: follow, hunt, walk, change or
// remove the route, switch sides, and stop or resume the list together.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class AI;

class AICallsChange : public engine::Component {
  GAME_COMPONENT(AICallsChange)

 public:
  static void describe(engine::TypeInfo<AICallsChange>& t);

  std::vector<engine::Ref<AI>> AIList;  // in order; empty entries are skipped
  bool stopped = false;                 // the list is stopped by StopResumeAI
  bool RestoreSpeedManual = false;
  float newRun = 3.5f;
  float newWalk = 2.0f;

  void FollowPlayer();
  void HuntPlayer();
  void WalkPatrol();
  void ChangeWayPoint();
  void RemoveWayPoint();
  void StopAIAttack();
  // One decision for the whole list per call.
  void StopResumeAI();

 private:
  template <typename F>
  void each(F&& f);
};

}  // namespace game
