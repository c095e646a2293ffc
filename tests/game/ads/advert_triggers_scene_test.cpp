// The reward giver, the game-over panel's two buttons, the plain rewarded-advert button and
// the level start's interstitial request, in a running level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/ads/ad_manager.h"
#include "game/ads/reward_buttons.h"
#include "game/ads/show_give_reward_ad.h"
#include "game/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameScene;

// The tests lean on details here. RewardGiver stands before SecondGiver, which decides who takes
// the slot. Prize starts inactive, so finding it by name proves that SetActive ran. Player and
// Checkpoint stand at different positions, which tells a fresh start from a restored save.
// NoButton lacks a Button on purpose.
constexpr const char* kLevel = R"({"format": 1, "objects": [
  {"id": "ads", "name": "AdManager", "components": [{"type": "AdManager"}]},
  {"id": "giver", "name": "RewardGiver", "components": [{"type": "ShowGiveRewardAD",
    "OnGiveReward": [{"target": {"object": "prize"}, "op": "SetActive", "arg": true}]}]},
  {"id": "giver2", "name": "SecondGiver", "components": [{"type": "ShowGiveRewardAD"}]},
  {"id": "prize", "name": "Prize", "active": false},
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 0]},
  {"id": "spawn", "name": "Checkpoint", "position": [7, 0, 7]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "revive", "name": "Revive", "components": [{"type": "Button"}, {"type": "ButtonShowRewardRevive"}]},
    {"id": "restart", "name": "Restart", "components": [{"type": "Button"}, {"type": "ButtonCancelRewardRevive"}]},
    {"id": "plain", "name": "Plain", "components": [{"type": "Button", "on_click": [
      {"target": {"component": "plain", "type": "ShowRewardID"}, "op": "ShowReward"}]}, {"type": "ShowRewardID"}]},
    {"id": "broken", "name": "NoButton", "components": [{"type": "ButtonShowRewardRevive"}]}]}]})";

// Level is second in the scene list, which is why the giver reports scene number 1.
GameScene level_game(const char* ads = "rewarded_s=1") {
  return GameScene({"Menu", "Level"}, {{"Menu", R"({"format": 1, "objects": []})"}, {"Level", kLevel}},
                   platform::parse_ad_settings(ads, nullptr).value());
}

// Both helpers dereference a static slot that the scene's components fill, so call them after
// start. They read the slot anew on each call, so no reference to an old component is kept across
// a reload.
AdManager& manager() { return *AdManager::AdManagerComponent.get(); }
ShowGiveRewardAD& giver() { return *ShowGiveRewardAD::ShowGiveRewardADComponent.get(); }

// The path goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string click(const std::string& path) {
  return R"({"format": 1, "events": [{"frame": 1, "click": ")" + path + R"("}]})";
}

TEST(AdvertTriggers, TheFirstRewardGiverOfTheSceneTakesTheSlot) {
  GameScene g = level_game();
  g.start("Level");
  EXPECT_EQ(&giver(), &g.component<ShowGiveRewardAD>("RewardGiver"));
  EXPECT_EQ(giver().GetSceneNumber(), 1);
}

// The reward is set to 2 first because 1 is also the field's default; without that, the final 1
// would not prove that the click chose the revive. The search text lacks its first letter so that
// it fits both Rewarded and rewarded.
TEST(AdvertTriggers, TheReviveButtonWithNoAdvertOnlyChoosesTheRevive) {
  GameScene g = level_game();
  g.start("Level");
  giver().RewardValue(2);
  g.play_script(click("Canvas/Revive"));
  g.frames(2);
  EXPECT_EQ(giver().RewardNumber, 1);
  EXPECT_EQ(g.net().count(platform::AdEventKind::Shown), 0);
  EXPECT_TRUE(g.lines_with("ewarded").empty());
}

// One row of the reward table. Number 1 asks for a revive, 2 runs the OnGiveReward list and 3
// stands for a number with no reward.
struct RewardCase {
  const char* name;
  int32_t reward_number;
  bool online;
  bool loading_already;  // RewardAdWait before the reward
  bool prize;
  const char* warning;  // or empty
};
// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of its
// raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class GiveReward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(GiveReward, GivesTheChosenRewardAndHasTheNextAdvertLoaded) {
  const RewardCase& c = GetParam();
  GameScene g = level_game();
  g.start("Level");
  if (!c.online) g.app().force_reachability(engine::NetworkReachability::NotReachable);
  // Set before the reward is given, since GiveReward goes by this flag when it decides whether to
  // load the next advert.
  manager().RewardAdWait = c.loading_already;
  giver().RewardValue(c.reward_number);
  giver().GiveReward();
  g.frame();
  EXPECT_EQ(bool(g.world.find("Prize")), c.prize);
  EXPECT_TRUE(manager().RewardAdWait);
  // The flag is true in both cases by now, so the log is what tells a new load from one that was
  // already under way.
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), c.loading_already ? 0 : 1);
  // An empty warning starts with the terminating zero, which reads as false here.
  if (*c.warning) {
    EXPECT_THAT(g.lines_with("PlayerRevive"), ::testing::ElementsAre(std::string("W: ") + c.warning));
  } else {
    EXPECT_TRUE(g.lines_with("PlayerRevive").empty());
  }
}

// The two EventList rows differ in the network alone: offline the prize is lost, yet the next load
// is still asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiveReward,
    ::testing::Values(
        RewardCase{"ReviveWithNoReviveInTheScene", 1, true, false, false,
                   "ShowGiveRewardAD on 'RewardGiver': a revive was earned but this scene has no PlayerRevive"},
        RewardCase{"EventList", 2, true, false, true, ""},
        RewardCase{"EventListDroppedOffline", 2, false, false, false, ""},
        RewardCase{"UnknownNumberGivesNothing", 3, true, false, false, ""},
        RewardCase{"NoSecondLoadWhileOneIsUnderway", 2, true, true, true, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AdvertTriggers, ThePlainButtonShowsTheAdvertAndTheRewardComesThroughTheGiver) {
  GameScene g = level_game();
  g.start("Level");
  g.frame();
  manager().LoadRewardedAd();
  // Raised by hand so that the false seen after the click must come from showing the advert.
  manager().RewardAdWait = true;
  g.run_for(1);
  giver().RewardValue(2);
  g.play_script(click("Canvas/Plain"));
  // Long enough for the click to show the advert but too short for the reward, which would raise
  // the flag again.
  g.run_for(0.1);
  EXPECT_FALSE(manager().RewardAdWait);
  EXPECT_EQ(giver().RewardNumber, 2) << "the plain button does not choose the reward";
  g.run_for(2);
  EXPECT_TRUE(g.world.find("Prize"));
  EXPECT_TRUE(manager().RewardAdWait) << "the next advert is on its way";
  // One load was asked for by the test and the other by the giver after it paid out.
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), 2);
}

TEST(AdvertTriggers, TheRestartButtonContinuesTheLevelsSlotOrReloadsTheLevel) {
  for (bool saved : {true, false}) {
    GameScene g = level_game();
    g.start("Level");
    if (saved) {
      ASSERT_TRUE(g.saves().save_game(1, "Checkpoint"));
    }
    // A place that neither outcome leads to, so the final position must come from the reload.
    g.object("Player").transform().set_position({3, 1, 3});
    g.play_script(click("Canvas/Restart"));
    ASSERT_GT(g.run_until_load(0.5), 0) << saved;
    EXPECT_EQ(g.scene(), "Level");
    EXPECT_EQ(g.log.contains("Saved game of slot 1 restored"), saved);
    // With a save the player returns to the Checkpoint object at 7, 0, 7; without one it stands
    // where the level file puts it.
    const engine::Vec3 expected = saved ? engine::Vec3{7, 0, 7} : engine::Vec3{0, 1, 0};
    EXPECT_EQ(g.object("Player").transform().position(), expected) << saved;
  }
}

TEST(AdvertTriggers, AButtonComponentWithoutAButtonSaysSoOnce) {
  GameScene g = level_game();
  g.start("Level");
  g.frames(3);
  // ElementsAre with one element also fails on a repeated line, so three frames show that the
  // message is not logged per frame.
  EXPECT_THAT(g.lines_with("NoButton"),
              ::testing::ElementsAre(
                  "E: ButtonShowRewardRevive on 'NoButton': there is no Button on this object; clicks do nothing"));
}

TEST(AdvertTriggers, WithoutAManagerOrAGiverTheTriggersDoNothing) {
  GameScene g({"Level"},
              {{"Level", R"({"format": 1, "objects": [
    {"id": "start", "name": "LevelStart", "components": [{"type": "interID"}]},
    {"id": "revive", "name": "Revive", "components": [{"type": "Button"}, {"type": "ButtonShowRewardRevive"}]},
    {"id": "plain", "name": "Plain", "components": [{"type": "ShowRewardID"}]}]})"}});
  g.start("Level");
  // Two clicks against one expected line: the second click must not repeat the message.
  g.play_script(R"({"format": 1, "events": [{"frame": 2, "click": "Revive"}, {"frame": 3, "click": "Revive"}]})");
  g.frames(5);
  // Called directly because Plain has no Button in this scene.
  g.component<ShowRewardID>("Plain").ShowReward();
  EXPECT_EQ(g.net().history().size(), 0u);
  EXPECT_THAT(g.lines_with("Revive"),
              ::testing::ElementsAre(
                  "E: ButtonShowRewardRevive on 'Revive': this scene has no ShowGiveRewardAD; the click does nothing"));
}

}  // namespace
}  // namespace game
