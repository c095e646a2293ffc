/*
 * Builds the CLI11 validators for numeric options. Each one converts the whole text with
 * from_chars and returns an empty string for a good value, or a message quoting the text and what
 * was wanted.
 */
#include "apps/game/option_checks.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace app {
namespace {

// Trailing characters are refused by the ptr == end test: "12x" stops at the x. A number too large
// for int64_t sets ec.
bool whole(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

CLI::Validator number_check(double lo, double hi, bool above_lo, const std::string& what) {
  const std::string wanted =
      fmt::format("{} {} {} up to {}", what, above_lo ? "above" : "from", lo, hi);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // from_chars also reads "inf" and "nan", which isfinite turns away. With lo = 0, the text
        // "0" fails when above_lo is set and passes otherwise.
        const bool ok = ec == std::errc() && ptr == end && std::isfinite(v) && (above_lo ? v > lo : v >= lo) && v <= hi;
        return ok ? std::string() : fmt::format("'{}' is not {}", text, wanted);
      },
      wanted);
}

CLI::Validator whole_check(int64_t lo, int64_t hi, const std::string& what) {
  const std::string wanted = fmt::format("{}, a whole number from {} to {}", what, lo, hi);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        int64_t v = 0;
        return whole(text, v) && v >= lo && v <= hi ? std::string() : fmt::format("'{}' is not {}", text, wanted);
      },
      wanted);
}

CLI::Validator seed_check() {
  const std::string wanted =
      fmt::format("a seed, a whole number from 0 to {}", std::numeric_limits<uint64_t>::max());
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        // Unsigned, since seeds reach past int64_t. No range test is needed: from_chars reports
        // overflow and takes no minus sign here.
        uint64_t v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        return ec == std::errc() && ptr == end ? std::string() : fmt::format("'{}' is not {}", text, wanted);
      },
      wanted);
}

}  // namespace app
