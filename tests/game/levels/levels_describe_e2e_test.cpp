// `game describe` on the portal, the level lock and label, and the menu buttons: every field
// of their data, in declared order, with its default, and their operations.
#include "game/describe_output.h"

namespace game {
namespace {

TEST(LevelsDescribe, EveryTypeListsItsFieldsWithTheirDefaults) {
  const std::vector<testing::DescribedType> table = {
      {"ScenePortalMoveToNextLevel",
       {{"m_requiredTag", "\"Player\""}, {"m_destinationSceneName", "\"\""},
        {"m_spawnpointNameInDestinationScene", "\"FPS Player\""}, {"m_onUsePortal", "[]"},
        {"m_isLoadingScene", "false"}, {"nextSceneLoad", "0"}},
       {"UsePortal", "MoveToNextLevel", "LoadNextLevel"}},
      {"OnLoadScenePortal", {{"ImageToDisable", "none"}, {"SoundToPlay", "none"}}, {"PickUpItem"}},
      {"LevelSelection", {{"lvlButtons", "[]"}}, {}},
      {"LevelsText", {{"LevelTextObject", "none"}, {"TotalLevels", "\"20\""}, {"waitTime", "7"}}, {"WaitForSec"}},
      {"ClickScene", {{"Loading", "none"}, {"OnClickScene", "[]"}}, {"LoadSceneOnClick"}},
      {"ClickSceneAD", {{"Loading", "none"}, {"OnClickScene", "[]"}, {"SceneToLoad", "0"}}, {"LoadSceneOnClick"}},
      {"LoadSceneWithTime", {{"waitTime", "0"}, {"sceneNo", "0"}}, {}},
      {"ButtonQuit", {}, {"Quit"}},
      {"RateGame", {}, {"PressedRateButton"}},
      {"MoreGames", {}, {"Moregames"}},
  };
  for (const auto& e : table) testing::expect_described(e);
}

}  // namespace
}  // namespace game
