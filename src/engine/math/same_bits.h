#pragma once
// Equality bit for bit: -0 and 0 differ, a NaN equals the same NaN. For values whose every
// byte is a value byte (floats, vectors and quaternions of them).
#include <cstring>

namespace engine {

template <typename T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
