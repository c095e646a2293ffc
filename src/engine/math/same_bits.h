#pragma once
// Equality bit for bit: -0 and 0 differ, a NaN equals the same NaN. For values made of 32-bit
// words with no padding (floats, vectors and quaternions of them).
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

template <typename T>
bool same_bits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0, "made of 32-bit words");
  constexpr size_t kWords = sizeof(T) / 4;
  // Copied into words and compared word by word: small fixed copies compile to plain loads,
  // where a memcmp of the two would be a call.
  uint32_t x[kWords], y[kWords];
  std::memcpy(x, &a, sizeof(T));
  std::memcpy(y, &b, sizeof(T));
  uint32_t differ = 0;
  for (size_t i = 0; i < kWords; ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

}  // namespace engine
