#include "engine/math/random.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void Random::seed(std::uint64_t seed_value, std::uint64_t stream) {
  state_ = 0;
  inc_ = (stream << 1u) | 1u;
  next_u32();
  state_ += seed_value;
  next_u32();
}

std::uint32_t Random::next_u32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::unit_closed(std::uint32_t bits) {
  // The top 24 bits fit a float exactly; dividing by 2^24 - 1 reaches 1 exactly.
  return static_cast<float>(bits >> 8u) / 16777215.0f;
}

float Random::value01() { return unit_closed(next_u32()); }

float Random::range_f(float lo, float hi) {
  const double u = static_cast<double>(value01());
  const double lo_d = static_cast<double>(lo);
  // In double, hi - lo cannot overflow and u = 1 lands exactly on hi.
  const auto r = static_cast<float>(lo_d + u * (static_cast<double>(hi) - lo_d));
  return std::clamp(r, std::min(lo, hi), std::max(lo, hi));
}

std::int32_t Random::range_i(std::int32_t lo, std::int32_t hi) {
  if (hi <= lo) {
    log_warningf("Random integer range [{}, {}) is empty; using {}", lo, hi, lo);
    return lo;
  }
  const std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo);
  // Multiply-and-shift with rejection of the few low products that would favour some
  // results (Lemire's method): exactly uniform, and usually one draw.
  std::uint64_t m = static_cast<std::uint64_t>(next_u32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(next_u32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(m >> 32u));
}

Vec2 Random::inside_unit_disc() {
  // Rejection from the square: uniform, and no sin/cos whose last bits differ by platform.
  for (;;) {
    const Vec2 p(signed_unit(), signed_unit());
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Vec3 Random::inside_unit_sphere() {
  for (;;) {
    const Vec3 p(signed_unit(), signed_unit(), signed_unit());
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

Vec3 Random::on_unit_sphere() {
  for (;;) {
    const Vec3 p = inside_unit_sphere();
    const float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
    // Points near the centre have no reliable direction.
    if (len2 > 1e-4f) return p / std::sqrt(len2);
  }
}

}  // namespace engine
