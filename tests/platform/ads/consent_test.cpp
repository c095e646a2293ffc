// The consent flow as the advert manager runs it: update, load the form when one is
// available, show it while consent is required, load it again after each dismissal. Every
// answer comes in a later frame, so the cycle never recurses on the stack.
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "platform/ads/consent.h"

namespace platform::testing {
namespace {

// The advert manager's three steps, with what the test needs to see.
struct ConsentFlow {
  // The callbacks capture this, so the flow must stay alive and in place while any answer is
  // pending, and the fixture must outlive it.
  ConsentFlow(AdFixture& fixture, CallbackOwner receiver) : f(fixture), owner(std::move(receiver)) {}
  AdFixture& f;
  CallbackOwner owner;
  std::vector<std::string> errors;
  std::vector<uint64_t> answer_frames;
  // The number of load() calls on the stack at this moment; max_depth keeps the highest value
  // reached.
  int depth = 0;
  int max_depth = 0;
  bool all_on_main_loop = true;

  // Called first in each callback, since the frame number and the main-loop check mean something
  // only while the answer is being delivered.
  void answered() {
    answer_frames.push_back(f.tw->time().frame);
    all_on_main_loop = all_on_main_loop && f.on_main_loop();
  }
  // An error ends the flow here. So does a status with no form on offer, which leaves no error
  // behind.
  void start(bool under_age = false) {
    f.net.consent().update(ConsentRequestParameters{under_age}, owner, [this](std::optional<AdError> e) {
      answered();
      if (e) return errors.push_back(e->message);
      if (f.net.consent().consent_form_available()) load();
    });
  }
  // The depth goes up before the request and down after it. If the form, its showing and its
  // dismissal were all answered inside the request, load() would be entered again and max_depth
  // would reach 2. With answers in later frames the first call has long returned, so it stays at
  // 1.
  void load() {
    ++depth;
    max_depth = std::max(max_depth, depth);
    f.net.consent().load_consent_form(owner, [this](std::shared_ptr<ConsentForm> form, std::optional<AdError> e) {
      answered();
      if (e) return errors.push_back(e->message);
      // This ends the cycle. With dismissals=3 the form is loaded and shown three times, then
      // loaded a fourth time and not shown, as consent has been obtained.
      if (f.net.consent().consent_status() != ConsentStatus::Required) return;
      // The flow keeps no reference to the form after this callback, so the dismissal has to
      // arrive without the caller holding the form.
      form->show(owner, [this](std::optional<AdError> dismissed) {
        answered();
        if (dismissed) return errors.push_back(dismissed->message);
        load();
      });
    });
    --depth;
  }
};

// The number of showings and the status are those found once the flow has come to rest.
struct ConsentCase {
  std::string name;
  std::string text;
  bool under_age;
  int shows;
  ConsentStatus status;
  std::string error;  // the flow's one error, if any
};

class ConsentFlowCases : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(ConsentFlowCases, EndAsTheNetworkIsSet) {
  const ConsentCase& c = GetParam();
  AdFixture f(settings_from(c.text));
  ConsentFlow flow(f, CallbackOwner(f.receiver));
  flow.start(c.under_age);
  EXPECT_TRUE(flow.answer_frames.empty());
  // Long enough for the longest case, three rounds of loading and showing, to finish.
  f.tw.run_for(20.0);
  EXPECT_EQ(f.net.count(AdEventKind::Shown, AdSubject::ConsentForm), c.shows);
  EXPECT_EQ(f.net.consent().consent_status(), c.status);
  if (c.error.empty()) {
    // The message part is evaluated only when the check fails, so errors[0] is not read from an
    // empty list.
    EXPECT_TRUE(flow.errors.empty()) << flow.errors[0];
  } else {
    ASSERT_EQ(flow.errors.size(), 1u);
    EXPECT_EQ(flow.errors[0], c.error);
  }
  EXPECT_TRUE(flow.all_on_main_loop);
  // At most 1 rather than exactly 1, because cases that end before a form is loaded leave it at 0.
  EXPECT_LE(flow.max_depth, 1) << "a form answer came inside the call that asked for it";
  for (size_t i = 1; i < flow.answer_frames.size(); ++i) {
    // Strictly rising frame numbers mean that each step waited for a frame after the one that
    // answered the step before.
    EXPECT_LT(flow.answer_frames[i - 1], flow.answer_frames[i]) << "two steps of the flow in one frame";
  }
  EXPECT_FALSE(f.net.on_screen());
}

// RequiredNoForm and FormFailsToLoad both end with consent still required, but only the second
// reports an error. UnderAge ends as not required even though the network is set to require
// consent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentFlowCases,
    ::testing::Values(
        ConsentCase{"NotRequired", "consent=not_required", false, 0, ConsentStatus::NotRequired, ""},
        ConsentCase{"RequiredAnsweredAtOnce", "consent=required", false, 1, ConsentStatus::Obtained, ""},
        ConsentCase{"RequiredAskedThreeTimes", "consent=required,dismissals=3", false, 3, ConsentStatus::Obtained, ""},
        ConsentCase{"RequiredNoForm", "consent=required,form=0", false, 0, ConsentStatus::Required, ""},
        ConsentCase{"UnderAge", "consent=required", true, 0, ConsentStatus::NotRequired, ""},
        ConsentCase{"Offline", "consent=required,offline=1", false, 0, ConsentStatus::Unknown,
                    "Network error: no connection: the consent information could not be updated"},
        ConsentCase{"FormFailsToLoad", "consent=required,form_error=Form unavailable", false, 0,
                    ConsentStatus::Required, "Form unavailable"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(ConsentForm, IsOnScreenUntilDismissedAndShowsOnlyOnce) {
  AdFixture f(settings_from("consent=required,form_s=2"));
  std::shared_ptr<ConsentForm> form;
  f.net.consent().update({}, f.receiver, [](std::optional<AdError>) {});
  f.tw.run_for(0.6);
  // The update has to be answered first, which is what the 0.6 s run before this is for.
  f.net.consent().load_consent_form(f.receiver, [&](std::shared_ptr<ConsentForm> loaded, std::optional<AdError>) {
    form = loaded;
  });
  f.tw.run_for(0.6);
  ASSERT_TRUE(form);
  int dismissals = 0;
  // Adds 1 only when the dismissal carries no error.
  form->show(f.receiver, [&](std::optional<AdError> e) { dismissals += !e; });
  ASSERT_TRUE(f.net.on_screen());
  EXPECT_EQ(f.net.on_screen()->subject, AdSubject::ConsentForm);
  f.tw.run_for(1.0);
  // One second into a showing of two. Closing early still counts as an answer: the status becomes
  // Obtained.
  EXPECT_TRUE(f.net.close_on_screen());  // the person closes it early
  f.tw.frame();
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(f.net.consent().consent_status(), ConsentStatus::Obtained);

  std::optional<AdError> again;
  form->show(f.receiver, [&](std::optional<AdError> e) { again = e; });
  // The refusal also comes through the callback in the next frame, not inside show().
  f.tw.frame();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->message, "This consent form has been shown already; load a new one");
}

}  // namespace
}  // namespace platform::testing
