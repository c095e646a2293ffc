// The death-and-revive flow in a running level with the kit's player: the panel and its
// countdown, the offer's cooldown, the revive bought with a rewarded advert, late rewards,
// the restart paths, and the death counter's interstitial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/ads/ad_manager.h"
#include "game/ads/show_give_reward_ad.h"
#include "platform/ads/adverts.h"
#include "game/player/revive_level.h"

namespace game {
namespace {

using testing::ReviveGame;
using testing::click_revive_at;
using testing::revive_level;

// Plays whole deaths in a running level and checks what follows against scene time, log lines and
// the number of scene loads. A death either opens the panel, whose ten-second countdown ends in a
// revive or a restart, or goes straight to the kit's fade, which reloads after about 1.2 s.
// ReviveGame drives it: enter_level() first, then die(), which returns the time of death that
// later clicks and limits are measured from. Timings allow three frames of slack.
TEST(ReviveScene, ADeathOpensThePanelCountsDownFromTenAndRestartsTheLevel) {
  ReviveGame g;
  g.enter_level();
  EXPECT_TRUE(g.world.find("TouchPanel"));
  const double died = g.die();
  EXPECT_TRUE(g.panel_open());
  EXPECT_TRUE(g.revive().timerIsRunning);
  EXPECT_FALSE(g.world.find("TouchPanel"));
  EXPECT_FALSE(g.component<engine::Canvas>("HUD").enabled());
  EXPECT_FALSE(g.component<LevelLoadFade>("Fade").ReloadScene);
  EXPECT_EQ(g.revive().WeaponToRestore, 3);
  EXPECT_EQ(g.timer(), "10") << "the first frame";
  EXPECT_EQ(g.log.count("GameOverUI"), 0) << "logged before the panel's first frame";

  std::vector<std::string> shown{g.timer()};
  // Read before the restart, so the check after it can demand exactly one load.
  const uint64_t generation = g.scenes().load_generation();
  // The 12 s limit ends the loop if the countdown never stops.
  while (g.revive().timerIsRunning && g.now() < died + 12) {
    g.frame();
    // The fade may be visible for the first 2 s after a death; the extra 0.1 s keeps the check off
    // that boundary.
    if (g.revive().timerIsRunning && g.world.find("Fade") && g.now() > died + 2.1) {
      ADD_FAILURE() << "the fade gives way to the panel after 2 s";
    }
    // Records a text only when it changes, so the list holds each value once and in order. It also
    // runs after the frame that stops the timer, which is how the final 00 gets in.
    if (shown.back() != g.timer()) shown.push_back(g.timer());
  }
  EXPECT_THAT(shown, ::testing::ElementsAre("10", "09", "08", "07", "06", "05", "04", "03", "02", "01", "00"));
  EXPECT_EQ(g.log.count("GameOverUI"), 1);
  EXPECT_TRUE(g.log.contains("Time has run out!"));
  EXPECT_NEAR(g.now() - died, 10.0, 3 * testing::GameScene::kFrame);
  EXPECT_FALSE(g.panel_open());
  EXPECT_TRUE(g.world.find("Fade")) << "the kit brings its fade back for the restart";
  EXPECT_TRUE(g.component<engine::Canvas>("HUD").enabled());
  const double out = g.now();
  ASSERT_GT(g.run_until_load(2), 0);
  EXPECT_EQ(g.scenes().load_generation(), generation + 1);
  EXPECT_NEAR(g.now() - out, 1.2, 3 * testing::GameScene::kFrame) << "through the kit's death fade";
  EXPECT_FALSE(g.kit().dead);
  EXPECT_FLOAT_EQ(g.kit().hitPoints, 100);
}

// Three separate reasons for not offering a revive. All must reload 1.2 s after the death, with no
// countdown before the fade.
TEST(ReviveScene, WithoutNetworkOrWithTheDefaultsTheDeathFadeReloadsWithNoPanel) {
  struct Case {
    const char* name;
    std::string level;
    bool online;
    bool timer_missing;
  };
  for (const Case& c : {Case{"Offline", revive_level(), false, false},
                        Case{"Defaults", revive_level(R"("enabled": true)"), true, false},
                        Case{"TimerTextMissing", revive_level(), true, true}}) {
    ReviveGame g("", c.level);
    g.enter_level();
    // Set after the level has begun and before the death, so the network state that counts is the
    // one at the time of death.
    if (!c.online) g.app().force_reachability(engine::NetworkReachability::NotReachable);
    if (c.timer_missing) g.revive().TimerText = nullptr;
    const double died = g.die();
    EXPECT_FALSE(g.panel_open()) << c.name;
    EXPECT_TRUE(g.component<LevelLoadFade>("Fade").ReloadScene) << c.name;
    ASSERT_GT(g.run_until_load(2), 0) << c.name;
    EXPECT_NEAR(g.now() - died, 1.2, 3 * testing::GameScene::kFrame) << c.name;
    // Only the missing text is reported in the log; being offline or leaving the offer at its
    // defaults is not.
    EXPECT_EQ(g.log.count("PlayerRevive on 'DeathFlow': TimerText is not set; deaths are left to the kit's death fade"),
              c.timer_missing ? 1 : 0);
  }
}

TEST(ReviveScene, TheReviveButtonBuysARevivalWithHitPointsAndTheWeaponInHand) {
  ReviveGame g;
  g.enter_level();
  g.give_heal_sound();
  AdManager& ads = *AdManager::AdManagerComponent.get();
  ASSERT_TRUE(ads._rewardedAd && ads._rewardedAd->can_show()) << "loaded when the level began";
  EXPECT_TRUE(ads.EnableCounter);
  const double died = g.die();
  // The knives are lost and another weapon comes up while the panel is open.
  g.component<Weapon>("Knife").haveWeapon = false;
  g.weapons().currentWeapon = 0;
  g.play_script(click_revive_at(died + 3));
  // Stops just after the click at 3 s, while the advert is still playing, to see the state before
  // the reward.
  g.run_until(died + 3.1);
  EXPECT_EQ(g.component<ShowGiveRewardAD>("DeathFlow").RewardNumber, 1);
  EXPECT_FALSE(ads.RewardAdWait);
  EXPECT_TRUE(g.revive().timerIsRunning) << "the countdown runs on while the advert plays";

  const double revived = g.run_until_line("Rewarded ad rewarded the user. Type: Reward, amount: 1.", 6);
  ASSERT_GT(revived, 0);
  EXPECT_FALSE(g.revive().timerIsRunning);
  EXPECT_FALSE(g.panel_open());
  EXPECT_TRUE(g.world.find("TouchPanel"));
  // find() returns nothing for the fade while component() on the next line still reaches it, so
  // find() is the test for whether an object is showing.
  EXPECT_FALSE(g.world.find("Fade"));
  EXPECT_TRUE(g.component<LevelLoadFade>("Fade").ReloadScene);
  EXPECT_TRUE(g.component<engine::Canvas>("HUD").enabled());
  EXPECT_TRUE(g.component<MouseLook>("Main Camera").enabled());
  EXPECT_FLOAT_EQ(g.kit().hitPoints, 300);
  EXPECT_TRUE(g.component<Weapon>("Knife").haveWeapon);
  EXPECT_TRUE(g.component<Weapon>("SpareKnife").haveWeapon) << "every weapon with that number";
  // One load came when the level began, the second follows the reward.
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), 2) << "the next advert loads";
  EXPECT_TRUE(ads.RewardAdWait);

  // The weapon change is checked half a second later, not on the frame of the reward.
  g.run_until(revived + 0.5);
  EXPECT_EQ(g.weapons().currentWeapon, 3) << "the weapon in hand at death is back";
  EXPECT_FALSE(g.kit().dead);
  EXPECT_EQ(g.heal_sounds(), 0);
  g.run_until(revived + 1.0 + 2.0 / 60.0);
  EXPECT_EQ(g.heal_sounds(), 1) << "the heal of 1 a second later";
  EXPECT_FLOAT_EQ(g.kit().hitPoints, 300) << "a heal never lowers hit points above the maximum";
  // Longer than the 10 s countdown plus the 1.2 s fade, so a countdown or fade left running would
  // have reloaded by now. Generation 2 is the level as first entered.
  g.run_for(12);
  EXPECT_EQ(g.scenes().load_generation(), 2u) << "no restart after a revive";
}

TEST(ReviveScene, WithNoAdvertTheReviveButtonChangesNothingAndTheCountdownGoesOn) {
  // With fill=0 no advert is available, so the click finds nothing to show and the time-out still
  // comes 10 s after the death.
  ReviveGame g("fill=0");
  g.enter_level();
  const double died = g.die();
  g.play_script(click_revive_at(died + 1));
  const double out = g.run_until_line("Time has run out!", 11);
  EXPECT_NEAR(out - died, 10.0, 3 * testing::GameScene::kFrame);
  EXPECT_EQ(g.net().count(platform::AdEventKind::Shown), 0);
  ASSERT_GT(g.run_until_load(2), 0);
}

TEST(ReviveScene, ASecondDeathWithinTheCooldownGetsNoPanelAndALaterOneDoes) {
  ReviveGame g("rewarded_s=1");
  g.enter_level();
  const double died = g.die();
  // The advert lasts 1 s, so the revive comes about 3.5 s after the first death and the second
  // death a few seconds later, far inside the 180 s.
  g.play_script(click_revive_at(died + 2.5));
  ASSERT_GT(g.run_until_line("Rewarded ad rewarded the user. Type: Reward, amount: 1.", 5), 0);
  EXPECT_TRUE(g.revive().BlockRevive);
  g.run_for(3);

  g.die();
  EXPECT_FALSE(g.panel_open()) << "within 180 s of the offer";
  EXPECT_TRUE(g.component<LevelLoadFade>("Fade").ReloadScene);
  g.kit().hitPoints = 50;  // keep this scene: a fade that ends reloads it
  g.run_for(0.1);
  // Stops the fade of the second death from reloading, since a new scene would not carry on this
  // cooldown. It is set back to true before the third death.
  g.component<LevelLoadFade>("Fade").ReloadScene = false;

  // Counted from the first death, when the offer was made; the refused second death does not
  // extend it.
  g.run_until(died + 180.1);
  EXPECT_FALSE(g.revive().BlockRevive);
  EXPECT_TRUE(g.revive().UseTimerToReward);
  g.component<LevelLoadFade>("Fade").ReloadScene = true;
  g.die();
  EXPECT_TRUE(g.panel_open()) << "the cooldown is over";
}

TEST(ReviveScene, ARewardAfterTheCountdownEndedOrAfterTheReloadChangesNothing) {
  // The click comes at 0.5 s, the countdown ends at 10 s and the reload follows at about 11.2 s. A
  // 10 s advert rewards at about 10.5 s, between the two; one of 11.5 s rewards at about 12 s, in
  // the new scene.
  for (const char* ads : {"rewarded_s=10", "rewarded_s=11.5"}) {
    ReviveGame g(ads);
    g.enter_level();
    const double died = g.die();
    g.play_script(click_revive_at(died + 0.5));
    const double rewarded = g.run_until_line("Rewarded ad rewarded the user. Type: Reward, amount: 1.", 14);
    ASSERT_GT(rewarded, 0) << ads;
    EXPECT_TRUE(g.log.contains("Time has run out!")) << ads;
    g.run_for(2);
    EXPECT_EQ(g.scenes().load_generation(), 3u) << ads << ": the restart went ahead";
    EXPECT_FLOAT_EQ(g.kit().hitPoints, 100) << ads;
    EXPECT_FALSE(g.panel_open()) << ads;
    EXPECT_TRUE(g.world.find("Fade")) << ads;
    // The two late rewards are refused in different places: before the reload by PlayerRevive,
    // because its panel is closed, and after it because the advert belongs to an earlier scene.
    const bool before_reload = std::string(ads) == "rewarded_s=10";
    EXPECT_EQ(g.log.count("PlayerRevive on 'DeathFlow': a revive came while the game-over panel is closed; ignored"),
              before_reload ? 1 : 0)
        << ads;
    EXPECT_EQ(g.log.count("reward for an advert shown in an earlier scene; not given"), before_reload ? 0 : 1) << ads;
  }
}

TEST(ReviveScene, TheRestartButtonReloadsAtOnce) {
  ReviveGame g;
  g.enter_level();
  const double died = g.die();
  g.play_script(R"({"format": 1, "events": [{"at": )" + std::to_string(died + 2.5) +
                R"(, "click": "Overlay/GameOver/Restart"}]})");
  const double loaded = g.run_until_load(3);
  // The load comes at the click itself, without the 1.2 s fade that follows a time-out.
  EXPECT_NEAR(loaded - died, 2.5, 3 * testing::GameScene::kFrame);
  EXPECT_FALSE(g.kit().dead);
}

TEST(ReviveScene, ThePitRestartsTheLevelEvenWhileThePlayerIsAlive) {
  ReviveGame g;
  g.enter_level();
  // Puts the living player straight into the pit at z = 15. After the reload z is 0 again, the
  // start position of a fresh level.
  g.object("Player").transform().set_position({0, 1.03f, 15});
  g.frames(2);
  EXPECT_FALSE(g.kit().dead);
  EXPECT_FALSE(g.world.find("TouchPanel")) << "the restart hides the touch panel";
  ASSERT_GT(g.run_until_load(1.5), 0);
  EXPECT_EQ(g.object("Player").transform().position().z, 0.0f);
}

TEST(ReviveScene, BlockReviveRewardSkipsThePanelButTheDeathIsStillCounted) {
  ReviveGame g;
  g.enter_level();
  g.kit().BlockReviveReward = true;
  // Clears earlier lines, so the "1" looked for below can only have been logged from the death
  // onwards.
  g.log.clear();
  g.die();
  EXPECT_FALSE(g.panel_open());
  EXPECT_EQ(AdManager::AdManagerComponent.get()->Counter, 1);
  EXPECT_TRUE(g.log.contains("1"));
}

TEST(ReviveScene, EveryThirdCountedDeathShowsAnInterstitialASecondLater) {
  ReviveGame g("", revive_level(R"("BlockCounterAdManager": false)"));
  g.enter_level();
  // This reference is used across the reloads below, and Counter goes on from 1 to 3, so the count
  // must survive a level restart.
  AdManager& ads = *AdManager::AdManagerComponent.get();
  ASSERT_TRUE(ads.interstitial) << "the kit player's start asked for one";
  EXPECT_EQ(g.net().count(platform::AdEventKind::LoadRequested, platform::AdSubject::Interstitial), 1);
  for (int death = 1; death <= 3; ++death) {
    const double died = g.die();
    // Read right after die(), before another frame can reset the count.
    EXPECT_EQ(ads.Counter, death) << death << ": reset on the frame after the third";
    if (death < 3) {
      // The first two deaths reload within 2 s, which gives the next round a living player; the
      // extra frame then gives an advert shown too early the chance to appear in the log.
      ASSERT_GT(g.run_until_load(2), 0);
      g.frame();
      EXPECT_EQ(g.log.count("Showing interstitial ad."), 0) << death;
      continue;
    }
    const double shown = g.run_until_line("Showing interstitial ad.", 2);
    EXPECT_NEAR(shown - died, 1.0, 3 * testing::GameScene::kFrame);
  }
  EXPECT_THAT(g.lines_with(""), ::testing::IsSupersetOf({"I: 1", "I: 2", "I: 3"}));
  // The level has started three times by now, yet the one interstitial requested at the first
  // start is still the only request.
  EXPECT_EQ(g.net().count(platform::AdEventKind::LoadRequested, platform::AdSubject::Interstitial), 1)
      << "level starts after the first ask for nothing until one is shown";
}

}  // namespace
}  // namespace game
