/*
 * Turns a comma-separated text of key=value items into AdSettings. A table has a row for each key,
 * with the wording of the values it takes and a function that checks and stores one; the parser
 * splits the text, finds the row and calls that function. Values go into a copy of the base
 * settings, returned only once the last item has passed, so the caller gets a complete result or
 * nullopt. The table also feeds the list of known keys in the messages, so a new setting needs a
 * field and a row.
 */
#include "platform/ads/ad_settings.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace platform {
namespace {

constexpr float kMaxSeconds = 600.0f;

// Strips spaces and tabs only, and returns a view into the same text, so the result lives no
// longer than the caller's buffer.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Matching is exact and case-sensitive: "True" or "yes" is rejected, and `out` keeps its value.
bool parse_bool(std::string_view v, bool& out) {
  if (v == "1" || v == "true") {
    out = true;
    return true;
  }
  if (v == "0" || v == "false") {
    out = false;
    return true;
  }
  return false;
}

bool parse_double(std::string_view v, double& out) {
  if (v.empty()) return false;
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // The whole text must be the number: in "0.5s" parsing stops at the "s", so `end` falls short
  // and the value is refused. from_chars also accepts "inf" and "nan", which isfinite keeps out.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

bool parse_seconds(std::string_view v, float& out, bool allow_zero) {
  double d = 0;
  // The range is checked before the narrowing to float: 600 passes, 600.5 does not, and 0 passes
  // only where the key allows it.
  if (!parse_double(v, d) || d < 0 || d > double(kMaxSeconds) || (!allow_zero && d == 0)) return false;
  out = float(d);
  return true;
}

// Accepts any text, the empty one too, so `form_error=` clears a failure text set in the base.
bool set_text(std::string_view v, std::string& out) {
  out = std::string(v);
  return true;
}

// One setting: its key, what it takes (for the message), and how it applies.
struct Key {
  std::string_view name;
  std::string_view takes;
  std::function<bool(std::string_view, AdSettings&)> apply;
};

const std::vector<Key>& keys() {
  // Built once, on the first call. The parser keeps pointers to rows and views of their names, so
  // the table must not change afterwards.
  static const std::vector<Key> table = {
      {"fill", "0 or 1", [](std::string_view v, AdSettings& s) { return parse_bool(v, s.fill); }},
      {"latency", "a number of seconds from 0 to 600",
       [](std::string_view v, AdSettings& s) { return parse_seconds(v, s.latency, true); }},
      {"error", "a text", [](std::string_view v, AdSettings& s) { return set_text(v, s.error_text); }},
      {"early_close", "0 or 1", [](std::string_view v, AdSettings& s) { return parse_bool(v, s.early_close); }},
      {"consent", "required or not_required",
       [](std::string_view v, AdSettings& s) {
         if (v != "required" && v != "not_required") return false;
         s.consent = v == "required" ? ConsentStatus::Required : ConsentStatus::NotRequired;
         return true;
       }},
      {"form", "0 or 1", [](std::string_view v, AdSettings& s) { return parse_bool(v, s.form_available); }},
      {"form_error", "a text", [](std::string_view v, AdSettings& s) { return set_text(v, s.form_error); }},
      {"dismissals", "a whole number from 1 to 100",
       [](std::string_view v, AdSettings& s) {
         int n = 0;
         auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
         // Integer parsing stops at the point in "2.5", so the end check refuses it instead of
         // taking 2.
         if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 100) return false;
         s.dismissals = n;
         return true;
       }},
      {"offline", "0 or 1", [](std::string_view v, AdSettings& s) { return parse_bool(v, s.offline); }},
      {"interstitial_s", "a number of seconds over 0, up to 600",
       [](std::string_view v, AdSettings& s) { return parse_seconds(v, s.interstitial_seconds, false); }},
      {"rewarded_s", "a number of seconds over 0, up to 600",
       [](std::string_view v, AdSettings& s) { return parse_seconds(v, s.rewarded_seconds, false); }},
      {"form_s", "a number of seconds over 0, up to 600",
       [](std::string_view v, AdSettings& s) { return parse_seconds(v, s.form_seconds, false); }},
      {"reward_type", "a text", [](std::string_view v, AdSettings& s) { return set_text(v, s.reward_type); }},
      {"reward_amount", "a number of 0 or more",
       [](std::string_view v, AdSettings& s) {
         double d = 0;
         // Unlike the times, an amount has no upper limit beyond being finite.
         if (!parse_double(v, d) || d < 0) return false;
         s.reward_amount = d;
         return true;
       }},
      {"auto_close", "0 or 1", [](std::string_view v, AdSettings& s) { return parse_bool(v, s.auto_close); }},
      {"rewards", "0, 1 or 2",
       [](std::string_view v, AdSettings& s) {
         if (v != "0" && v != "1" && v != "2") return false;
         s.rewards = v[0] - '0';
         return true;
       }},
      {"reward_delay", "a number of seconds from 0 to 600",
       [](std::string_view v, AdSettings& s) { return parse_seconds(v, s.reward_delay, true); }},
  };
  return table;
}

std::string known_keys() {
  std::string out;
  for (const Key& k : keys()) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::optional<AdSettings> parse_ad_settings(std::string_view text, std::string* error, const AdSettings& base) {
  AdSettings out = base;
  // Blank text gets its own message; the loop would otherwise report it as an empty item 1.
  if (trim(text).empty()) {
    fail(error, fmt::format("--ads: no settings given (expected key=value items such as fill=0,latency=1; "
                            "known keys: {})",
                            known_keys()));
    return std::nullopt;
  }
  std::set<std::string_view> seen;
  int index = 0;
  size_t start = 0;
  // The `<=` catches a trailing comma: in "fill=0," the comma is at 6, so start becomes 7, the
  // size of the text, and item 2 is found empty.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    const std::string_view item = trim(text.substr(start, end - start));
    ++index;
    if (item.empty()) {
      fail(error, fmt::format("--ads: item {} is empty (items are separated by single commas)", index));
      return std::nullopt;
    }
    // Splits at the first '=' only, so "error=a=b" gives the value "a=b".
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      fail(error, fmt::format("--ads: item {} '{}' is not key=value", index, item));
      return std::nullopt;
    }
    const std::string_view key = trim(item.substr(0, eq));
    const std::string_view value = trim(item.substr(eq + 1));
    const Key* found = nullptr;
    for (const Key& k : keys()) {
      if (k.name == key) found = &k;
    }
    if (!found) {
      fail(error, fmt::format("--ads: item {} '{}': unknown setting '{}' (known: {})", index, item, key,
                              known_keys()));
      return std::nullopt;
    }
    if (!seen.insert(found->name).second) {
      fail(error, fmt::format("--ads: item {} '{}': {} is given twice", index, item, key));
      return std::nullopt;
    }
    if (!found->apply(value, out)) {
      fail(error, fmt::format("--ads: item {} '{}': {} takes {}", index, item, key, found->takes));
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace platform
