#pragma once
// How the simulated network behaves: set by tests and by the command line's --ads flag.
//
//   --ads fill=1,latency=0.5,error=No fill,early_close=0,consent=required,form=1
//
// Items are key=value, separated by commas; spaces around keys and values are dropped, so a
// text value cannot hold a comma. Keys (each at most once):
//   fill=0|1            adverts fill (1) or every advert load fails with `error` (0)
//   latency=S           seconds from a request (load, init, consent update) to its answer, 0..600
//   error=TEXT          the failure text of an unfilled load
//   early_close=0|1     shown adverts are closed halfway by the viewer: no reward
//   consent=required|not_required   what a consent update finds
//   form=0|1            a consent form is available
//   form_error=TEXT     consent form loads fail with this text (empty: they succeed)
//   dismissals=N        form dismissals before consent is given, 1..100
//   offline=0|1         no network: loads and consent updates fail
//   interstitial_s=S, rewarded_s=S, form_s=S   time on screen, over 0 up to 600
//   reward_type=TEXT, reward_amount=X          what a watched rewarded advert grants (X >= 0)
//   auto_close=0|1      an advert closes itself at its end (0: it waits for the close button)
//   rewards=0|1|2       times a watched rewarded advert delivers its reward: 0 a reward lost
//                       on the way, 2 a faulty network that delivers it twice
//   reward_delay=S      seconds from the end of a rewarded advert to its reward, 0..600
// Booleans also take true/false.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/ad_types.h"

namespace platform {

struct AdSettings {
  bool fill = true;
  float latency = 0.5f;                // seconds [Limit: 0..600]
  std::string error_text = "No fill";  // failure text when not filled
  bool early_close = false;
  ConsentStatus consent = ConsentStatus::NotRequired;  // NotRequired or Required
  bool form_available = true;
  std::string form_error;              // empty: form loads succeed
  int dismissals = 1;                  // [Limit: 1..100]
  bool offline = false;                // also on when the application runs --offline
  float interstitial_seconds = 3.0f;   // [Limit: > 0 .. 600]
  float rewarded_seconds = 5.0f;       // [Limit: > 0 .. 600]
  float form_seconds = 1.0f;           // [Limit: > 0 .. 600]
  std::string reward_type = "Reward";
  double reward_amount = 1;            // [Limit: >= 0, finite]
  bool auto_close = true;
  int rewards = 1;                     // deliveries of a watched advert's reward [Limit: 0..2]
  float reward_delay = 0.0f;           // seconds [Limit: 0..600]
};

// Parses the --ads text over `base`. Returns nullopt with a message naming the item and what
// is wrong; `base` is not changed then.
std::optional<AdSettings> parse_ad_settings(std::string_view text, std::string* error,
                                        const AdSettings& base = {});

}  // namespace platform
