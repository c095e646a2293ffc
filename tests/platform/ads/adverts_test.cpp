// Showing adverts: the modal state on screen, exactly one reward per advert watched to its
// end and none for one closed early, and destruction that waits for the screen and for the
// advert's own callbacks.
#include <gtest/gtest.h>

#include "ad_fixture.h"

namespace platform::testing {
namespace {

// Loads adverts through AdFixture, shows them on the simulated screen and steps frames past the
// points where they finish, close and pay their reward. The network holds the shared state: what
// is on screen, the history of events and their counts. Rewards arrive through callbacks in a
// later frame than the one that grants them, so the tests check both what has come by the close
// and what has come well after it. The destroy tests call destroy() at awkward moments and check
// when it takes effect. A banner goes through the same load and destroy steps but needs no show
// call.
enum class Viewer { Watches, ClosesAtOneSecond, ClosesAfterTheEnd };

// The two reward counts differ when a reward outlasts its advert: RewardLate has 0 at the close
// and 1 in the end.
struct RewardCase {
  std::string name;
  std::string text;
  Viewer viewer;
  int rewards;
  int rewards_at_close;  // delivered by the time it has closed
  std::string closed;   // how the history records the close
  double closed_by;     // seconds after the show
};

class RewardedShow : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardedShow, RewardsOnlyAnAdvertWatchedToItsEnd) {
  const RewardCase& c = GetParam();
  AdFixture f(settings_from(c.text));
  auto ad = f.loaded<RewardedAd>();
  ASSERT_TRUE(ad);
  std::vector<Reward> rewards;
  bool rewarded_on_main_loop = true;
  // Loading has already used up some frames, so closing times are measured from here and not from
  // the start of the world.
  const double shown_at = f.tw->time().unscaled_time;
  ad->show(f.receiver, [&](const Reward& r) {
    rewards.push_back(r);
    // One delivery outside the main-loop queue leaves this false for good, so a second reward
    // cannot hide a bad first one.
    rewarded_on_main_loop = rewarded_on_main_loop && f.on_main_loop();
  });
  EXPECT_TRUE(rewards.empty());
  ASSERT_TRUE(f.net.on_screen());
  EXPECT_EQ(f.net.on_screen()->subject, AdSubject::Rewarded);
  EXPECT_NEAR(f.net.on_screen()->seconds_left, 5.0, 1e-6);
  EXPECT_FALSE(ad->can_show());

  if (c.viewer == Viewer::ClosesAtOneSecond) {
    f.tw.run_for(1.0);
    EXPECT_TRUE(f.net.close_on_screen());
  }
  // A showing lasts 5 seconds, so 5.1 allows 0.1 s for the closing frame. With early_close the
  // limit is 2.6, well before the end.
  f.tw.run_until(shown_at + c.closed_by);
  if (c.viewer == Viewer::ClosesAfterTheEnd) {
    ASSERT_TRUE(f.net.on_screen()) << "it waits for the close button";
    EXPECT_TRUE(f.net.on_screen()->finished);
    // Compared exactly: the time left has to stop at zero and not run below it by part of a frame.
    EXPECT_EQ(f.net.on_screen()->seconds_left, 0.0f);
    EXPECT_TRUE(f.net.close_on_screen());
  }
  EXPECT_FALSE(f.net.on_screen());
  EXPECT_EQ(int(rewards.size()), c.rewards_at_close);
  f.tw.run_for(10.0);  // nothing more comes

  // The size has to be right before rewards[0] is read.
  ASSERT_EQ(int(rewards.size()), c.rewards);
  if (c.rewards) {
    EXPECT_EQ(rewards[0].type, "Coins");
    EXPECT_EQ(rewards[0].amount, 10.0);
    EXPECT_TRUE(rewarded_on_main_loop);
  }
  // Counts deliveries, not adverts: 2 for a reward sent twice and 0 for one that was lost.
  EXPECT_EQ(f.net.count(AdEventKind::Rewarded), c.rewards);
  // Exactly one close also guarantees that the search below finds an entry to dereference.
  ASSERT_EQ(f.net.count(AdEventKind::Closed), 1);
  const auto closed = std::find_if(f.net.history().begin(), f.net.history().end(),
                                   [](const AdEvent& e) { return e.kind == AdEventKind::Closed; });
  EXPECT_EQ(closed->detail, c.closed);
  EXPECT_LE(closed->time - shown_at, c.closed_by + 1e-6);

  ad->show(f.receiver, [&](const Reward& r) { rewards.push_back(r); });  // one showing per advert
  // Six seconds is longer than a full showing, so an advert that wrongly started again would have
  // paid its reward by now.
  f.tw.run_for(6.0);
  EXPECT_EQ(int(rewards.size()), c.rewards);
  EXPECT_EQ(f.net.count(AdEventKind::ShowRefused), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedShow,
    ::testing::Values(
        RewardCase{"Watched", "reward_type=Coins,reward_amount=10", Viewer::Watches, 1, 1, "watched", 5.1},
        RewardCase{"ClosedEarlyBySetting", "early_close=1", Viewer::Watches, 0, 0, "closed early", 2.6},
        RewardCase{"ClosedEarlyByTheViewer", "", Viewer::ClosesAtOneSecond, 0, 0, "closed early", 1.1},
        RewardCase{"ClosedAfterItsEnd", "auto_close=0,reward_type=Coins,reward_amount=10", Viewer::ClosesAfterTheEnd,
                   1, 1, "watched", 5.1},
        // A faulty network: the reward lost on the way, delivered twice, or seconds after the close.
        RewardCase{"RewardLost", "rewards=0", Viewer::Watches, 0, 0, "watched", 5.1},
        RewardCase{"RewardTwice", "rewards=2,reward_type=Coins,reward_amount=10", Viewer::Watches, 2, 2, "watched", 5.1},
        RewardCase{"RewardLate", "reward_delay=3,reward_type=Coins,reward_amount=10", Viewer::Watches, 1, 0, "watched",
                   5.1}),
    [](const auto& param_info) { return param_info.param.name; });

// With auto_close=0 the advert stays up after its end, which lets the test stop on the very frame
// it finishes and close it before the queue runs again.
TEST(RewardedShow, AViewerCloseBeforeTheRewardIsDeliveredDoesNotLoseIt) {
  AdFixture f(settings_from("auto_close=0"));
  auto ad = f.loaded<RewardedAd>();
  ASSERT_TRUE(ad);
  int rewards = 0;
  ad->show(f.receiver, [&](const Reward&) { ++rewards; });
  while (!f.net.on_screen()->finished) f.tw.frame();
  EXPECT_EQ(rewards, 0);  // granted at the end of that frame, delivered at the start of the next
  EXPECT_TRUE(f.net.close_on_screen());
  f.tw.frame();
  EXPECT_EQ(rewards, 1);
}

TEST(InterstitialShow, IsOnScreenForItsDurationAndHoldsTheScreen) {
  AdFixture f;
  // Each call runs the frames of its own load, so the adverts are numbered 1 and 2 and both are
  // ready before the first is shown.
  auto first = f.loaded<InterstitialAd>();
  auto second = f.loaded<InterstitialAd>();
  ASSERT_TRUE(first && second);
  first->show();
  EXPECT_TRUE(first->showing());
  second->show();  // the screen is taken
  EXPECT_TRUE(f.tw.log.contains("Ads: interstitial advert 2 is not shown: interstitial 1 is on screen"));
  // Being refused because the screen is taken does not use the advert up; it is shown at the end
  // of this test.
  EXPECT_TRUE(second->can_show());
  // 2.9 of the 3 seconds leaves 0.1, give or take a frame. The 0.2 run further down then passes
  // the end.
  f.tw.run_for(2.9);
  ASSERT_TRUE(f.net.on_screen());
  EXPECT_EQ(f.net.on_screen()->id, 1);
  EXPECT_NEAR(f.net.on_screen()->seconds_left, 0.1, 0.02);
  f.tw.run_for(0.2);
  EXPECT_FALSE(f.net.on_screen());
  EXPECT_FALSE(first->can_show());
  second->show();
  EXPECT_TRUE(second->showing());
}

TEST(AdDestroy, ADestroyedAdvertCannotBeShownAndASecondDestroyDoesNothing) {
  AdFixture f;
  auto ad = f.loaded<InterstitialAd>();
  ASSERT_TRUE(ad);
  ad->destroy();
  EXPECT_TRUE(ad->destroyed());
  EXPECT_FALSE(ad->can_show());
  // Showing a destroyed advert does nothing: no Shown event and nothing on screen.
  ad->show();
  ad->destroy();
  EXPECT_FALSE(f.net.on_screen());
  EXPECT_EQ(f.net.count(AdEventKind::Shown), 0);
  EXPECT_EQ(f.net.count(AdEventKind::Destroyed), 1);
}

TEST(AdDestroy, OnScreenItWaitsUntilTheAdvertHasClosed) {
  AdFixture f;
  auto ad = f.loaded<InterstitialAd>();
  ASSERT_TRUE(ad);
  ad->show();
  ad->destroy();
  // The request is held back while the advert is on screen, but can_show() already answers false.
  EXPECT_FALSE(ad->destroyed());
  EXPECT_FALSE(ad->can_show());
  EXPECT_TRUE(f.net.on_screen());
  f.tw.run_for(3.1);
  EXPECT_TRUE(ad->destroyed());
  const auto& h = f.net.history();
  // Without two entries, h.size() - 2 would wrap round, as the size is unsigned.
  ASSERT_GE(h.size(), 2u);
  // Closed has to come directly before Destroyed, so nothing is torn down while still on screen.
  EXPECT_EQ(h[h.size() - 2].kind, AdEventKind::Closed);
  EXPECT_EQ(h.back().kind, AdEventKind::Destroyed);
}

// The advert manager's reward handler loads the next advert, which destroys the one whose
// reward is being handled: that one is still on screen and inside its own callback.
TEST(AdDestroy, FromInsideItsOwnRewardCallbackItWaitsForTheCallbackAndTheClose) {
  AdFixture f;
  auto ad = f.loaded<RewardedAd>();
  ASSERT_TRUE(ad);
  int rewards = 0;
  // Starts out true so that the check below fails if the callback does not run.
  bool destroyed_inside = true;
  ad->show(f.receiver, [&](const Reward&) {
    ++rewards;
    ad->destroy();
    destroyed_inside = ad->destroyed();
    EXPECT_FALSE(ad->can_show());
  });
  f.tw.run_for(5.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(destroyed_inside);
  EXPECT_TRUE(ad->destroyed());
  EXPECT_EQ(f.net.count(AdEventKind::Destroyed), 1);
}

TEST(AdDestroy, FromInsideItsLoadCallbackItWaitsForTheCallbackToReturn) {
  AdFixture f;
  bool destroyed_inside = true;
  std::shared_ptr<InterstitialAd> kept;
  // Calls load directly instead of through the fixture, because the callback itself has to destroy
  // the advert.
  InterstitialAd::load(f.net, "unit/1", AdRequest{}, f.receiver,
                       [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
                         ad->destroy();
                         destroyed_inside = ad->destroyed();
                         // Destroying ends the advert's use but does not free the object; this
                         // reference lets the test ask about it after the callback has returned.
                         kept = ad;
                       });
  f.tw.run_for(0.6);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(destroyed_inside);
  EXPECT_TRUE(kept->destroyed());
}

TEST(AdCallbacks, ARewardForAReceiverThatIsGoneIsDroppedWithALogLine) {
  AdFixture f;
  auto ad = f.loaded<RewardedAd>();
  ASSERT_TRUE(ad);
  int rewards = 0;
  ad->show(f.receiver, [&](const Reward&) { ++rewards; });
  // The advert is already on screen and plays on to its end; what is lost is the delivery of its
  // reward.
  f.tw->destroy(f.receiver.object());
  f.tw.run_for(5.2);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(f.tw.log.contains(
      "Ads: the reward of rewarded advert 1 was dropped: its receiver (AdReceiver on 'ads') is gone"));
  EXPECT_EQ(f.net.count(AdEventKind::Rewarded), 0);
  // The dropped reward is counted under callbacks dropped and not under rewarded, although the
  // advert was shown.
  EXPECT_EQ(f.net.summary(), "ads: 1 loads (0 failed), 1 shown, 0 rewarded, 1 callbacks dropped, consent unknown");
}

TEST(Banner, ShowsOnceLoadedAndItsDestroyIsIdempotent) {
  AdFixture f;
  auto banner = BannerView::create(f.net, "unit/banner", AdSize::Banner, AdPosition::Top);
  banner->load(AdRequest{});
  // The banner appears by itself when its load is answered, which takes later frames, so nothing
  // is on screen yet.
  EXPECT_TRUE(f.net.banners_on_screen().empty());
  f.tw.run_for(0.6);
  ASSERT_EQ(f.net.banners_on_screen().size(), 1u);
  EXPECT_EQ(f.net.banners_on_screen()[0].position, AdPosition::Top);
  banner->destroy();
  banner->destroy();
  // A load after destroy is ignored before it is even recorded, which is why LoadRequested stays
  // at 1 below.
  banner->load(AdRequest{});
  f.tw.run_for(0.6);
  EXPECT_TRUE(banner->destroyed());
  EXPECT_TRUE(f.net.banners_on_screen().empty());
  EXPECT_EQ(f.net.count(AdEventKind::Destroyed, AdSubject::Banner), 1);
  EXPECT_EQ(f.net.count(AdEventKind::LoadRequested, AdSubject::Banner), 1);
}

}  // namespace
}  // namespace platform::testing
