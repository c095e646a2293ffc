// The --ads text: every setting it takes, and a clear message for what it does not.
#include <gtest/gtest.h>

#include "platform/ads/ad_settings.h"

namespace platform {
namespace {

// Passes text to parse_ad_settings and checks either the settings that come back or the message
// written through the error pointer. One test sets every key in a single text, another shows that
// a base supplies whatever the text leaves out, and a table pairs faulty texts with their
// messages. Messages are compared whole, so a change to the wording, a range or the list of known
// keys has to be made here too.
TEST(AdSettingsText, ReadsEverySetting) {
  std::string error;
  // The space before latency must not become part of the key, while spaces inside a value, as in
  // the error text, are kept. Flags take true as well as 0 and 1, as offline shows.
  auto s = parse_ad_settings(
      "fill=0, latency=1.25,error=No fill here,early_close=1,consent=required,form=0,form_error=Broken,"
      "dismissals=4,offline=true,interstitial_s=2,rewarded_s=6.5,form_s=0.5,reward_type=Coins,reward_amount=25,"
      "auto_close=0,rewards=2,reward_delay=4.5",
      &error);
  // The fields are read through s below, so an empty result has to stop the test here, with the
  // parser's message.
  ASSERT_TRUE(s) << error;
  EXPECT_FALSE(s->fill);
  // Exact comparison works for the fractions used here, since 1.25, 6.5, 0.5 and 4.5 have exact
  // binary forms.
  EXPECT_EQ(s->latency, 1.25f);
  EXPECT_EQ(s->error_text, "No fill here");
  EXPECT_TRUE(s->early_close);
  EXPECT_EQ(s->consent, ConsentStatus::Required);
  EXPECT_FALSE(s->form_available);
  EXPECT_EQ(s->form_error, "Broken");
  EXPECT_EQ(s->dismissals, 4);
  EXPECT_TRUE(s->offline);
  EXPECT_EQ(s->interstitial_seconds, 2.0f);
  EXPECT_EQ(s->rewarded_seconds, 6.5f);
  EXPECT_EQ(s->form_seconds, 0.5f);
  EXPECT_EQ(s->reward_type, "Coins");
  EXPECT_EQ(s->reward_amount, 25.0);
  EXPECT_FALSE(s->auto_close);
  EXPECT_EQ(s->rewards, 2);
  EXPECT_EQ(s->reward_delay, 4.5f);
}

TEST(AdSettingsText, KeepsTheBaseForWhatItDoesNotName) {
  AdSettings base;
  base.latency = 3;
  // The error pointer may be null when the caller does not want the message.
  auto s = parse_ad_settings("fill=0", nullptr, base);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->fill);
  EXPECT_EQ(s->latency, 3.0f);
}

struct BadText {
  std::string text;
  std::string message;
};

class AdSettingsTextErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(AdSettingsTextErrors, SayWhichItemAndWhatIsWrong) {
  std::string error;
  // A faulty text yields no settings at all, not the items read before the fault.
  EXPECT_FALSE(parse_ad_settings(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().message);
}

// Items are numbered from 1 and empty ones count: in fill=1,,latency=0 the empty item is number 2.
// A repeated key is reported at its second use. The nan case needs a row because every ordered
// comparison with NaN is false, so a plain test for too small or too large would let it through. A
// latency may be 0 but rewarded_s may not. The list of known keys stands in two of these messages,
// and both change when a key is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsTextErrors,
    ::testing::Values(
        BadText{"", "--ads: no settings given (expected key=value items such as fill=0,latency=1; known keys: fill, "
                    "latency, error, early_close, consent, form, form_error, dismissals, offline, interstitial_s, "
                    "rewarded_s, form_s, reward_type, reward_amount, auto_close, rewards, reward_delay)"},
        BadText{"fill=1,,latency=0", "--ads: item 2 is empty (items are separated by single commas)"},
        BadText{"fill", "--ads: item 1 'fill' is not key=value"},
        BadText{"fil=1", "--ads: item 1 'fil=1': unknown setting 'fil' (known: fill, latency, error, early_close, "
                         "consent, form, form_error, dismissals, offline, interstitial_s, rewarded_s, form_s, "
                         "reward_type, reward_amount, auto_close, rewards, reward_delay)"},
        BadText{"fill=2", "--ads: item 1 'fill=2': fill takes 0 or 1"},
        BadText{"latency=-1", "--ads: item 1 'latency=-1': latency takes a number of seconds from 0 to 600"},
        BadText{"latency=nan", "--ads: item 1 'latency=nan': latency takes a number of seconds from 0 to 600"},
        BadText{"latency=0.5s", "--ads: item 1 'latency=0.5s': latency takes a number of seconds from 0 to 600"},
        BadText{"rewarded_s=0", "--ads: item 1 'rewarded_s=0': rewarded_s takes a number of seconds over 0, up to 600"},
        BadText{"consent=maybe", "--ads: item 1 'consent=maybe': consent takes required or not_required"},
        BadText{"dismissals=0", "--ads: item 1 'dismissals=0': dismissals takes a whole number from 1 to 100"},
        BadText{"rewards=3", "--ads: item 1 'rewards=3': rewards takes 0, 1 or 2"},
        BadText{"reward_delay=601", "--ads: item 1 'reward_delay=601': reward_delay takes a number of seconds from 0 to 600"},
        BadText{"fill=1,fill=0", "--ads: item 2 'fill=0': fill is given twice"}));

}  // namespace
}  // namespace platform
