// Advert loads: what comes back under each setting, when it comes back, and that it comes only
// through the main-loop queue and only to a receiver that is still there.
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "engine/app/application.h"
#include "engine/core/world.h"

namespace platform::testing {
namespace {

// Each test builds its own world through AdFixture, asks for a load and then steps frames by hand
// until the answer should be there. The load's callback writes into a shared LoadResult, which the
// test reads afterwards together with the network's event counts and, for dropped results, the
// log. Settings have to be in place before the load is made, and the check for zero calls has to
// come before the first frame runs. The later tests vary one condition each: the application's
// offline flag, the latency, a receiver that goes away, or settings changed while a load is
// pending.
struct LoadCase {
  std::string name;
  std::string text;
  std::string unit;
  std::string error;  // empty: an advert comes back
};

class AdLoad : public ::testing::TestWithParam<LoadCase> {};

// The subject has to match Ad, since the event counts and the response id are looked up by it. A
// failed ASSERT returns from this helper alone, so the caller still goes on to its next advert
// type.
template <typename Ad>
void check_load(const LoadCase& c, AdSubject subject) {
  AdFixture f(settings_from(c.text));
  auto r = f.load<Ad>(c.unit);
  EXPECT_EQ(r->calls, 0) << "answered inside the call that asked";
  // No case sets a latency, so the 500 ms seen in the response text below applies; 0.6 s leaves
  // 0.1 s for the frame that delivers the answer.
  f.tw.run_for(0.6);
  ASSERT_EQ(r->calls, 1);
  EXPECT_TRUE(r->on_main_loop);
  if (c.error.empty()) {
    ASSERT_TRUE(r->ad);
    EXPECT_FALSE(r->error);
    EXPECT_TRUE(r->ad->can_show());
    // Doubled braces print as single ones in fmt. The 1 is the advert's number, as this is the
    // first load in a fresh world.
    EXPECT_EQ(r->ad->response_info().text(),
              fmt::format("{{ResponseId: sim-{}-1, Adapter: SimulatedAdapter, Latency: 500 ms}}", to_string(subject)));
    EXPECT_EQ(f.net.count(AdEventKind::Loaded, subject), 1);
  } else {
    EXPECT_FALSE(r->ad);
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->message, c.error);
    EXPECT_EQ(f.net.count(AdEventKind::LoadFailed, subject), 1);
  }
  // A request is counted whether it succeeds or fails, so the failing cases record one
  // LoadRequested and one LoadFailed.
  EXPECT_EQ(f.net.count(AdEventKind::LoadRequested, subject), 1);
}

// Each call makes a separate fixture, so counts and advert numbers start afresh for the second
// type.
TEST_P(AdLoad, InterstitialAndRewardedAnswerAsSet) {
  check_load<InterstitialAd>(GetParam(), AdSubject::Interstitial);
  check_load<RewardedAd>(GetParam(), AdSubject::Rewarded);
}

// The last argument turns the case name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdLoad,
    ::testing::Values(LoadCase{"Fill", "fill=1", "unit/1", ""},
                      LoadCase{"NoFill", "fill=0", "unit/1", "No fill"},
                      LoadCase{"NoFillWithItsText", "fill=0,error=Ad unit disabled", "unit/1", "Ad unit disabled"},
                      LoadCase{"Offline", "offline=1", "unit/1", "Network error: no connection"},
                      LoadCase{"EmptyUnit", "fill=1", "", "Invalid request: the ad unit id is empty"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(AdLoadOffline, TheApplicationsOfflineFlagAlsoFailsLoads) {
  AdFixture f;
  auto& app = f.tw->add_service(std::make_unique<engine::Application>("test.game"));
  // The application joins the world after the network was constructed, so this passes only if the
  // network looks the flag up later than its own construction.
  app.set_offline(true);
  auto r = f.load<InterstitialAd>();
  f.tw.run_for(0.6);
  ASSERT_TRUE(r->error);
  EXPECT_EQ(r->error->message, "Network error: no connection");
}

class AdLatency : public ::testing::TestWithParam<float> {};

TEST_P(AdLatency, TheAnswerComesAfterTheLatencyOnTheMainLoop) {
  const float latency = GetParam();
  AdFixture f(settings_from(fmt::format("latency={}", latency)));
  const float frame = f.tw.frame_time();
  auto r = f.load<RewardedAd>();
  EXPECT_EQ(r->calls, 0);
  // The target is a world time, with the load taken as made at time zero. At a latency of 0 it is
  // negative, and at 0.5 it lies one and a half frames before the answer is due.
  f.tw.run_until(double(latency) - 1.5 * double(frame));
  EXPECT_EQ(r->calls, 0) << "answered before its latency";
  // The margin covers the frame that finds the answer due, the next one that delivers it, and
  // rounding of the frame times.
  f.tw.run_until(double(latency) + 2.5 * double(frame));
  EXPECT_EQ(r->calls, 1);
  EXPECT_TRUE(r->on_main_loop);
}

INSTANTIATE_TEST_SUITE_P(Seconds, AdLatency, ::testing::Values(0.0f, 0.5f, 2.0f));

TEST(AdLatency, ZeroLatencyAnswersInTheNextFrameNeverInTheCall) {
  AdFixture f(settings_from("latency=0"));
  auto r = f.load<InterstitialAd>();
  EXPECT_EQ(r->calls, 0);
  f.tw.frame();
  EXPECT_EQ(r->calls, 0);  // found at the end of this frame...
  f.tw.frame();
  EXPECT_EQ(r->calls, 1);  // ...delivered at the start of the next
  EXPECT_TRUE(r->on_main_loop);
}

TEST(AdInitialize, CompletesThroughTheMainLoop) {
  AdFixture f(settings_from("latency=0.2"));
  int calls = 0;
  bool ready = false;
  f.net.initialize(CallbackOwner::none(), [&](const InitializationStatus& s) {
    ++calls;
    ready = s.ready;
    // This has to be asked inside the callback: once the input phase of the frame has run, the
    // probe catches up and on_main_loop() turns false.
    EXPECT_TRUE(f.on_main_loop());
  });
  EXPECT_EQ(calls, 0);
  f.tw.run_for(0.3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ready);
  EXPECT_EQ(f.net.count(AdEventKind::Initialized), 1);
}

TEST(AdCallbacks, ALoadResultForAReceiverThatIsGoneIsDroppedWithALogLine) {
  AdFixture f;
  auto r = f.load<InterstitialAd>();
  f.tw.frame();
  // The load is still pending here, one frame into its half second. f.receiver refers to a
  // component of the object being destroyed, so nothing below may use it.
  f.tw->destroy(f.receiver.object());
  f.tw.run_for(0.6);
  EXPECT_EQ(r->calls, 0);
  EXPECT_TRUE(f.tw.log.contains(
      "Ads: the load result of interstitial advert 1 was dropped: its receiver (AdReceiver on 'ads') is gone"));
  // A dropped callback is an event of its own, so the loss shows in the history as well as in the
  // log.
  EXPECT_EQ(f.net.count(AdEventKind::CallbackDropped), 1);
}

TEST(AdCallbacks, AWeakTokenReceiverWorksTheSameWay) {
  AdFixture f;
  auto token = std::make_shared<int>(0);
  auto kept = f.load<RewardedAd>(CallbackOwner(token, "the menu"));
  auto dropped_token = std::make_shared<int>(0);
  auto dropped = f.load<RewardedAd>(CallbackOwner(dropped_token, "the old menu"));
  // This lets go of the test's last strong reference while the load is pending. The owner must not
  // keep the token alive itself, or the result would still be delivered.
  dropped_token.reset();
  f.tw.run_for(0.6);
  EXPECT_EQ(kept->calls, 1);
  EXPECT_EQ(dropped->calls, 0);
  EXPECT_TRUE(f.tw.log.contains(
      "Ads: the load result of rewarded advert 2 was dropped: its receiver (the old menu) is gone"));
}

TEST(AdCallbacks, ARequestsOutcomeIsFixedWhenItIsMade) {
  AdFixture f;
  auto r = f.load<InterstitialAd>();
  // The first load is pending when the settings change, yet it still fills; the second, made
  // afterwards, gets the new outcome.
  f.net.set_settings(settings_from("fill=0"));
  f.tw.run_for(0.6);
  EXPECT_TRUE(r->ad);
  auto later = f.load<InterstitialAd>();
  f.tw.run_for(0.6);
  EXPECT_FALSE(later->ad);
}

}  // namespace
}  // namespace platform::testing
