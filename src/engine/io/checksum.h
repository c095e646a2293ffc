#pragma once
// The checksum the game's own files carry: FNV-1a (64 bits), written "fnv1a64:<16 hex digits>".
// It catches damage (a cut-short write, a flipped bit), not tampering.
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace engine {

inline uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

inline std::string checksum_text(std::string_view bytes) { return fmt::format("fnv1a64:{:016x}", fnv1a64(bytes)); }

}  // namespace engine
