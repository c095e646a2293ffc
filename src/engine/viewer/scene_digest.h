#pragma once
// FNV-1a over raw bytes: the shadow cache's digest of what a view holds. Equal inputs give
// equal digests; a change in any byte (a caster moved by a hair) gives another one.
#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr uint64_t kDigestStart = 1469598103934665603ull;

inline void digest(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

}  // namespace engine
