#pragma once
// 32-bit layer masks: bit n stands for layer n (0..31).
#include <cassert>
#include <cstdint>
#include <initializer_list>

namespace engine {

struct LayerMask {
  std::uint32_t bits = 0;  // bit n = layer n

  // False for layers outside 0..31.
  constexpr bool contains(std::int32_t layer) const {
    return 0 <= layer && layer < 32 && ((bits >> layer) & 1u) != 0;
  }
  // The same bits read as a signed 32-bit value, as scene files store them.
  constexpr std::int32_t as_int() const { return static_cast<std::int32_t>(bits); }

  // Layers outside 0..31 are a programming mistake in the list.
  static constexpr LayerMask from_layers(std::initializer_list<std::int32_t> layers) {
    LayerMask m;
    for (std::int32_t layer : layers) {
      assert(0 <= layer && layer < 32);
      if (0 <= layer && layer < 32) m.bits |= 1u << layer;
    }
    return m;
  }

  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

inline constexpr LayerMask kNothingMask{0u};
inline constexpr LayerMask kEverythingMask{0xFFFFFFFFu};

}  // namespace engine
