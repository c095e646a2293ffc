// The advert manager in a running game: one manager for the whole run, the consent flow, the
// banner, the interstitial and rewarded cycles with their log lines, the death counter, and
// rewards that belong to an earlier scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/event_list.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/ads/show_give_reward_ad.h"
#include "game/game_scene_fixture.h"
#include "platform/ads/adverts.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using testing::GameScene;
using AdEventKind = platform::AdEventKind;
using AdSubject = platform::AdSubject;

// A boot scene with the manager, and two levels that each bring a copy of it.
constexpr const char* kBoot = R"({"format": 1, "objects": [
  {"id": "holder", "name": "Holder", "children": [
    {"id": "ads", "name": "AdManager", "components": [{"type": "AdManager"}]}]}]})";
// The manager's copy has a TargetCounter of 9, unlike the 3 of the boot scene's, to show whose
// settings are in force. Two level starts ask for an interstitial in the same scene. The prize
// starts inactive, and the tests take finding it by name as the sign that OnGiveReward has fired.
constexpr const char* kLevel = R"({"format": 1, "objects": [
  {"id": "ads", "name": "AdManager", "components": [{"type": "AdManager", "TargetCounter": 9}]},
  {"id": "start", "name": "LevelStart", "components": [{"type": "interID"}]},
  {"id": "start2", "name": "LevelStart2", "components": [{"type": "interID"}]},
  {"id": "giver", "name": "RewardGiver", "components": [{"type": "ShowGiveRewardAD", "RewardNumber": 2,
    "OnGiveReward": [{"target": {"object": "prize"}, "op": "SetActive", "arg": true}]}]},
  {"id": "prize", "name": "Prize", "active": false},
  {"id": "count", "name": "CountText", "components": [{"type": "Text"}]}]})";

// An empty text gives the default settings; otherwise it is a list of key=value pairs parted by
// commas, such as "rewarded_s=1,rewards=2".
GameScene boot_game(const std::string& ads = "") {
  std::string error;
  auto settings = ads.empty() ? platform::AdSettings{} : platform::parse_ad_settings(ads, &error).value();
  return GameScene({"Boot", "Level1", "Level2"}, {{"Boot", kBoot}, {"Level1", kLevel}, {"Level2", kLevel}},
                   settings);
}

// Goes through the static handle, as there may be no manager in the scene that is loaded. An
// exception ends the test with a clear message instead of a null dereference.
AdManager& manager() {
  AdManager* m = AdManager::AdManagerComponent.get();
  if (!m) throw std::runtime_error("no advert manager");
  return *m;
}

TEST(AdManagerScene, OneManagerLivesThroughTheRunAndInitialisesTheNetworkOnce) {
  GameScene g = boot_game();
  g.start("Boot");
  AdManager& first = manager();
  // In the boot scene it is a child of Holder, which goes away with its scene; at the root the
  // manager can outlive it.
  EXPECT_FALSE(first.transform().parent()) << "moved to the scene root";
  g.frame();
  EXPECT_TRUE(first.CounterToZero);
  EXPECT_TRUE(g.net().pause_app_in_background());
  first.EnableCounter = true;
  // One death, below the target of 3, so the count is not used up and can be followed through the
  // scene loads.
  first.IncreaseCounter();

  // Level1 comes twice, so that going back to a scene is covered too; each of the three loads
  // brings another copy of the manager.
  for (const char* level : {"Level1", "Level2", "Level1"}) {
    g.scenes().load(level);
    g.frames(2);
    EXPECT_EQ(g.scene(), level);
    EXPECT_EQ(&manager(), &first) << level;
    EXPECT_EQ(manager().TargetCounter, 3) << "the copy's settings never apply";
  }
  g.run_for(2);
  EXPECT_EQ(g.net().count(AdEventKind::Initialized), 1);
  EXPECT_EQ(g.net().count(AdEventKind::LoadRequested, AdSubject::Consent), 1);
  EXPECT_EQ(manager().Counter, 1) << "the count lives on the surviving manager";
  int managers = 0;
  // Adds 1 for an object with a manager and 0 for others, so leftover copies would show in the
  // sum.
  for (engine::SceneObject* o : g.world.objects()) managers += o->get_component<AdManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST(AdManagerScene, InterstitialCycleRequestsOncePerShowAndLogsEachStep) {
  GameScene g = boot_game();
  g.start("Level1");  // two level starts in it
  g.run_for(1);
  EXPECT_TRUE(manager().AdWait);
  // One request for two level starts: while AdWait is on, a start asks for nothing.
  EXPECT_EQ(g.net().count(AdEventKind::LoadRequested, AdSubject::Interstitial), 1);
  ASSERT_TRUE(manager().interstitial);
  // The first letter is left off so that lines with "Interstitial" and "interstitial" both match.
  EXPECT_THAT(g.lines_with("nterstitial ad"),
              ElementsAre("I: Interstitial ad loaded with response : " +
                          manager().interstitial->response_info().text()));

  // A second level start without a show in between asks for nothing.
  g.scenes().load("Level2");
  g.run_for(1);
  EXPECT_EQ(g.net().count(AdEventKind::LoadRequested, AdSubject::Interstitial), 1);

  manager().ShowInterstitial();
  // Showing clears the wait, which is what lets a later level start ask again.
  EXPECT_FALSE(manager().AdWait);
  EXPECT_TRUE(g.log.contains("Showing interstitial ad."));
  ASSERT_TRUE(g.net().on_screen());
  EXPECT_EQ(g.net().on_screen()->subject, AdSubject::Interstitial);
  // Shown adverts are not shown twice, and the next level start asks for a new one.
  manager().ShowInterstitial();
  // Comes from the second show alone; the first had an advert ready.
  EXPECT_EQ(g.log.count("Interstitial ad is not ready yet."), 1);
  g.scenes().load("Level1");
  g.run_for(1);
  // The first request and one more: the two starts of the reloaded level again make a single
  // request between them.
  EXPECT_EQ(g.net().count(AdEventKind::LoadRequested, AdSubject::Interstitial), 2);
  EXPECT_TRUE(manager().interstitial->can_show());
}

TEST(AdManagerScene, AShowBeforeAnyLoadIsNotReadyAndStillClearsTheWait) {
  GameScene g = boot_game();
  g.start("Level1");
  g.frame();  // the level start asks for an interstitial
  EXPECT_TRUE(manager().AdWait);
  // The request was made only a frame ago and its advert has not arrived yet.
  manager().ShowInterstitial();
  EXPECT_FALSE(manager().AdWait);
  EXPECT_THAT(g.lines_with("nterstitial ad"), ElementsAre("E: Interstitial ad is not ready yet."));
}

TEST(AdManagerScene, LoadFailuresGoToTheErrorLogAndKeepTheOldState) {
  GameScene g = boot_game("fill=0,error=No fill");
  g.start("Boot");
  manager().RequestInterstitial();
  manager().LoadRewardedAd();
  g.run_for(1);
  EXPECT_THAT(g.lines_with("ad failed"), ElementsAre("E: interstitial ad failed to load an ad with error : No fill",
                                                     "E: Rewarded ad failed to load an ad with error : No fill"));
  // Both fields were empty before the requests, and a failed load does not fill them.
  EXPECT_FALSE(manager().interstitial);
  EXPECT_FALSE(manager()._rewardedAd);
}

TEST(AdManagerScene, ARequestDestroysTheOldInterstitialWhichIsKeptUntilANewOneLoads) {
  GameScene g = boot_game();
  g.start("Boot");
  manager().RequestInterstitial();
  g.run_for(1);
  // A second handle to the same advert, so that it can still be looked at after the manager has
  // destroyed it.
  auto old = manager().interstitial;
  ASSERT_TRUE(old && old->can_show());
  // Changed in mid-run: the advert already loaded is untouched, and the next request fails.
  g.net().set_settings(platform::parse_ad_settings("fill=0", nullptr).value());
  manager().RequestInterstitial();
  // Destroyed as soon as the request is made, before it is known whether a new advert will come.
  EXPECT_TRUE(old->destroyed());
  g.run_for(1);
  EXPECT_EQ(manager().interstitial, old) << "a failed load leaves the field as it was";
  // The field is not null here but holds a destroyed advert, so a null check alone would not be
  // enough before showing it.
  manager().ShowInterstitial();
  EXPECT_TRUE(g.log.contains("Interstitial ad is not ready yet."));
}

TEST(AdManagerScene, ARewardIsLoggedFirstThenGivenAndTheNextAdvertLoads) {
  GameScene g = boot_game();
  g.start("Level1");
  AdManager& ads = manager();
  ads.LoadRewardedAd();
  // Set by hand, since loading directly is not the path that raises it; the show below has to
  // clear it.
  ads.RewardAdWait = true;
  g.run_for(1);
  ASSERT_TRUE(ads._rewardedAd);
  EXPECT_THAT(g.lines_with("ewarded ad"),
              ElementsAre("I: Loading the rewarded ad.",
                          "I: Rewarded ad loaded with response : " + ads._rewardedAd->response_info().text()));
  ads.ShowRewardedAd();
  EXPECT_FALSE(ads.RewardAdWait);
  // Drops the lines of the first load, so that the list below starts with the reward.
  g.log.clear();
  // The prize appears in the frame the reward arrives, after the reward's log line.
  while (!g.world.find("Prize") && g.now() < 10) g.frame();
  ASSERT_TRUE(g.world.find("Prize"));
  EXPECT_THAT(g.lines_with("ewarded"), ElementsAre("I: Rewarded ad rewarded the user. Type: Reward, amount: 1.",
                                                   "I: Loading the rewarded ad."));
  // On again since the show cleared it: the next advert has been asked for.
  EXPECT_TRUE(ads.RewardAdWait);
  EXPECT_EQ(g.net().count(AdEventKind::Rewarded), 1);
}

TEST(AdManagerScene, AnUnreadyRewardedAdvertIsSkippedSilentlyAndClearsTheWait) {
  GameScene g = boot_game();
  g.start("Level1");
  manager().RewardAdWait = true;
  // Leaves out what the scene's start may have logged, so that an empty log speaks for the show
  // alone.
  g.log.clear();
  manager().ShowRewardedAd();
  EXPECT_FALSE(manager().RewardAdWait);
  EXPECT_TRUE(g.log.lines().empty());
  EXPECT_EQ(g.net().count(AdEventKind::Shown), 0);
}

TEST(AdManagerScene, ARewardForAnAdvertShownInAnEarlierSceneIsNotGiven) {
  GameScene g = boot_game("rewarded_s=2");
  g.start("Level1");
  manager().LoadRewardedAd();
  g.run_for(1);
  manager().ShowRewardedAd();
  // Level2 has a giver and a prize of its own under the same names, so the reward would find a
  // taker there if the manager did not remember the scene it belongs to.
  g.scenes().load("Level2");  // while the advert plays
  g.run_for(3);
  EXPECT_EQ(g.scene(), "Level2");
  EXPECT_TRUE(g.log.contains("Rewarded ad rewarded the user. Type: Reward, amount: 1."));
  EXPECT_TRUE(g.log.contains("reward for an advert shown in an earlier scene; not given"));
  EXPECT_FALSE(g.world.find("Prize")) << "the new scene's reward list must not fire";
  // One load by this test and one after the reward, although the reward itself was withheld.
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), 2) << "the next advert still loads";
  EXPECT_TRUE(manager().RewardAdWait);
}

TEST(AdManagerScene, ARewardTheNetworkDeliversTwiceIsGivenOnce) {
  GameScene g = boot_game("rewarded_s=1,rewards=2");
  g.start("Level1");
  manager().LoadRewardedAd();
  g.run_for(1);
  int given = 0;
  // Counts how often the list fires; the prize alone could not tell, as activating it twice looks
  // the same as once.
  g.component<ShowGiveRewardAD>("RewardGiver").OnGiveReward.add_listener([&given] { ++given; });
  manager().ShowRewardedAd();
  g.run_for(3);
  EXPECT_EQ(g.net().count(AdEventKind::Rewarded), 2) << "the network did deliver it twice";
  EXPECT_EQ(given, 1);
  // The second delivery is dropped before the usual log line and gets a message of its own.
  EXPECT_EQ(g.log.count("Rewarded ad rewarded the user. Type: Reward, amount: 1."), 1);
  EXPECT_TRUE(g.log.contains_substring("was delivered again; it is given only once"));
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), 2) << "one next advert, not two";
}

TEST(AdManagerScene, ARewardWithNoGiverInTheSceneIsOnlyLogged) {
  GameScene g = boot_game("rewarded_s=1");
  g.start("Boot");
  manager().LoadRewardedAd();
  g.run_for(1);
  manager().ShowRewardedAd();
  g.run_for(2);
  EXPECT_TRUE(g.log.contains("Rewarded ad rewarded the user. Type: Reward, amount: 1."));
  EXPECT_TRUE(g.log.contains("no reward giver in this scene; the reward is not given"));
  // Only the load made above: with no giver in the scene, no next advert is asked for.
  EXPECT_EQ(g.log.count("Loading the rewarded ad."), 1);
}

TEST(AdManagerScene, TheDeathCounterCountsOnlyWhenOnAndFiresASecondAfterTheTarget) {
  GameScene g = boot_game();
  g.start("Level1");
  AdManager& ads = manager();
  // Level1's own manager is the one in force here, and its setting is 9.
  ads.TargetCounter = 3;
  ads.TextObject = &g.component<engine::Text>("CountText");
  g.run_for(1);  // the level start's interstitial has loaded
  g.log.clear();
  ads.IncreaseCounter();
  ads.DecreaseCounter();
  EXPECT_TRUE(g.log.lines().empty()) << "counting is off by default";
  // Neither call changed the count, so it has not gone to 1 and back or below zero.
  EXPECT_EQ(ads.Counter, 0);

  ads.EnableCounter = true;
  ads.IncreaseCounter();
  ads.IncreaseCounter();
  ads.DecreaseCounter();
  ads.IncreaseCounter();
  ads.IncreaseCounter();
  // The empty text matches every line, so nothing else may have been logged. The calls count 1, 2,
  // back to 1, then 2 and 3, and the new value is logged after each.
  EXPECT_THAT(g.lines_with(""), ElementsAre("I: 1", "I: 2", "I: 1", "I: 2", "I: 3"));
  EXPECT_EQ(g.component<engine::Text>("CountText").text, "3");
  const double fired = g.now();
  const double shown = g.run_until_line("Showing interstitial ad.", 3);
  // The wait is one second, give or take two frames, since the count is looked at and the routine
  // goes on only when a frame runs.
  EXPECT_NEAR(shown - fired, 1.0, 2 * GameScene::kFrame);
  EXPECT_EQ(ads.Counter, 0);
}

TEST(AdManagerScene, ACounterSetAboveItsTargetFiresOnTheNextFrameAndCountsOnAcrossScenes) {
  GameScene g = boot_game();
  g.start("Boot");
  AdManager& ads = manager();
  ads.EnableCounter = true;
  // Past the target of 3, which the count never equals here, so the check has to accept anything
  // at or above it.
  ads.Counter = 7;
  g.frame();  // the start work forces CounterToZero on before the first frame's check
  EXPECT_EQ(ads.Counter, 0);
  EXPECT_TRUE(ads.routine_running("ShowInterID"));

  ads.IncreaseCounter();
  ads.IncreaseCounter();
  g.scenes().load("Level1");
  g.frames(2);
  // Two deaths were counted in Boot; this third one reaches the target in Level1. The count is
  // looked at in the next frame, not in the call.
  ads.IncreaseCounter();
  g.frame();
  EXPECT_EQ(ads.Counter, 0) << "the third death fired in the next scene";
  EXPECT_TRUE(ads.routine_running("ShowInterID")) << "the manager's routines survive the load";
}

TEST(AdManagerScene, TheCounterWrapsAtTheLimitInsteadOfOverflowing) {
  GameScene g = boot_game();
  g.start("Boot");
  AdManager& ads = manager();
  ads.EnableCounter = true;
  ads.TargetCounter = INT32_MAX;
  // One below the largest value. No frame runs in this test, so the check against the target
  // cannot reset the count between the calls.
  ads.Counter = INT32_MAX - 1;
  ads.IncreaseCounter();
  EXPECT_EQ(ads.Counter, INT32_MAX);
  ads.CounterToZero = false;
  ads.IncreaseCounter();
  // INT32_MAX + 1 has to come out as INT32_MIN; plain signed addition would be undefined behaviour
  // here.
  EXPECT_EQ(ads.Counter, INT32_MIN);
}

struct ConsentCase {
  const char* name;
  const char* ads;
  // How often a form goes up within the test's twelve seconds, once for each dismissal that is
  // needed.
  int forms_shown;
  bool form_kept;     // a form loaded and sits in _consentForm
  const char* error;  // the one error line, or empty
};
// GoogleTest finds this by the argument's namespace and prints the case's name in messages instead
// of its raw bytes; it has to stay in the same namespace as ConsentCase.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class AdManagerConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdManagerConsent, TheFormIsShownWhileConsentIsRequiredAndErrorsEndTheFlow) {
  const ConsentCase& c = GetParam();
  GameScene g = boot_game(c.ads);
  g.start("Boot");
  g.run_for(12);
  EXPECT_EQ(g.net().count(AdEventKind::Shown, AdSubject::ConsentForm), c.forms_shown);
  // An empty text starts with its terminating zero, so this is false for the cases that expect no
  // error, and there the log may hold none at all.
  if (*c.error) {
    EXPECT_THAT(g.lines_with(""), ::testing::Contains(std::string("E: ") + c.error));
  } else {
    EXPECT_EQ(g.log.count_level(engine::LogLevel::Error), 0);
  }
  EXPECT_EQ(bool(manager()._consentForm), c.form_kept);
  // Adverts never wait for consent.
  manager().RequestInterstitial();
  g.run_for(1);
  // Only the offline case stops the interstitial; a consent that is refused a form or still open
  // does not.
  EXPECT_EQ(bool(manager().interstitial), std::string(c.ads).find("offline") == std::string::npos);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores. NotRequired shows no form yet keeps one: it is loaded before the need for it is
// decided.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdManagerConsent,
    ::testing::Values(
        ConsentCase{"NotRequired", "consent=not_required", 0, true, ""},
        ConsentCase{"RequiredAnsweredAtOnce", "consent=required,dismissals=1", 1, true, ""},
        ConsentCase{"RequiredShownAgainAfterEachDismissal", "consent=required,dismissals=3", 3, true, ""},
        ConsentCase{"NoFormAvailable", "consent=required,form=0", 0, false, ""},
        ConsentCase{"Offline", "offline=1", 0, false,
                    "Network error: no connection: the consent information could not be updated"},
        ConsentCase{"FormFailsToLoad", "consent=required,form_error=Form service down", 0, false,
                    "Form service down"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AdManagerScene, TheBannerGoesAtTheTopAndARequestReplacesTheOldOne) {
  GameScene g = boot_game();
  g.start("Boot");
  AdManager& ads = manager();
  ads.bannerID = "banner/unit";
  ads.RequestBanner();
  g.run_for(1);
  auto shown = g.net().banners_on_screen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].unit_id, "banner/unit");
  EXPECT_EQ(shown[0].position, platform::AdPosition::Top);
  // Keeps the first view within reach after the field has gone over to its replacement.
  auto first = ads.bannerView;
  ads.RequestBanner();
  // The old banner goes at once, without waiting for the new one to load, so there are never two
  // at the top.
  EXPECT_TRUE(first->destroyed());
  g.run_for(1);
  ASSERT_EQ(g.net().banners_on_screen().size(), 1u);
  EXPECT_NE(g.net().banners_on_screen()[0].id, first->id());
  ads.DestroyBanner();
  // A second call on a view already destroyed has to do nothing.
  ads.DestroyBanner();
  EXPECT_TRUE(ads.bannerView) << "the field keeps the destroyed view";
  EXPECT_TRUE(g.net().banners_on_screen().empty());
  // The request destroyed the first banner and the first DestroyBanner call the second; the
  // repeated call adds no event.
  EXPECT_EQ(g.net().count(AdEventKind::Destroyed, AdSubject::Banner), 2);
}

TEST(AdManagerScene, TheWaitFlagsAreClearedFromEventLists) {
  GameScene g = boot_game();
  g.start("Level1");
  // The level start raises AdWait in this frame, so the flag is really on before it is cleared.
  g.frame();
  AdManager& ads = manager();
  ads.RewardAdWait = true;
  ASSERT_TRUE(ads.AdWait);
  // Called by name, the way an event list in a scene file does it, so renaming an operation breaks
  // the scenes that use it. True means that the name was found.
  EXPECT_TRUE(engine::invoke_operation(ads, "ChangeAdWait", {}));
  EXPECT_TRUE(engine::invoke_operation(ads, "ChangeRewardAdWait", {}));
  EXPECT_FALSE(ads.AdWait);
  EXPECT_FALSE(ads.RewardAdWait);
}

}  // namespace
}  // namespace game
