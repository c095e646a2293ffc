// `game describe` on the death-and-revive flow: every field of PlayerRevive, in declared
// order, with its default, and the operations of the flow.
#include "game/describe_output.h"

namespace game {
namespace {

TEST(ReviveDescribe, EveryTypeListsItsFieldsWithTheirDefaults) {
  const std::vector<testing::DescribedType> table = {
      {"PlayerRevive",
       {{"PlayerReviveComponent", "none"}, {"PlayerWeaponsComponent", "none"}, {"SmoothMouseLookComponent", "none"},
        {"LevelLoadFadeComponent", "none"}, {"FPSPlayerComponent", "none"}, {"TouchControlsPanel", "none"},
        {"GameOverUI", "none"}, {"CanvasComponent", "none"}, {"PlayerHitPoints", "300"}, {"WeaponToRestore", "0"},
        {"BlockRevive", "true"}, {"BlockCounterAdManager", "true"}, {"UseTimerToReward", "true"},
        {"TimeToReward", "180"}, {"timeRemaining", "10"}, {"timerIsRunning", "false"}, {"TimerText", "none"}},
       {"Die", "Revive", "CancelDie", "DisplayTime"}},
      {"BlockReviveOnTrigger", {}, {}},
      {"GameOverUI", {}, {}},
  };
  for (const auto& e : table) testing::expect_described(e);
}

}  // namespace
}  // namespace game
