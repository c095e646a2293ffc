#include "engine/math/format.h"

#include <fmt/format.h>

#include "engine/math/scalar.h"

namespace engine {

std::string format_int(std::int64_t v) { return fmt::format("{}", v); }

std::string format_rounded(float v) {
  const float r = round_half_even(v);
  if (r == 0.0f) return "0";  // also -0, from -0.4 or -0.5
  // r is whole, so fixed notation without decimals is exact for any magnitude.
  return fmt::format("{:.0f}", r);
}

std::string format_two_digits(std::int32_t v) {
  if (v < 0) return fmt::format("-{:02}", -static_cast<std::int64_t>(v));
  return fmt::format("{:02}", v);
}

std::string format_shortest(double v) { return fmt::format("{}", v); }

}  // namespace engine
